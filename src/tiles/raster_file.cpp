/*
 * Checks raster files with GDAL and resamples their data onto grids of latitude and longitude.
 * ExamineRaster opens a file once, checks its bands against the kind asked for, and finds its WGS
 * 84 extent and pixel size through a suggested warp, filling the RasterInfo that a RasterFile then
 * keeps. RasterFile::Warp borrows an open dataset from a pool guarded by a mutex (Acquire, then
 * Release) and picks one of two paths. Files already north-up in WGS 84 degrees and finer than the
 * boxes are averaged straight from their pixels; every other file goes through a full GDAL warp.
 * GDAL is initialised once, by InitGdal, before any file is opened.
 */
#include "tiles/raster_file.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal.h>
#include <gdal_alg.h>
#include <gdalwarper.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

namespace tiles {
namespace {

// Files whose pixels are larger than this many boxes are interpolated
// bilinearly: a box then covers a pixel or less, and averaging would show
// the pixels' squares. Finer files are averaged over each box.
constexpr double AverageBelow = 1.25;

// Registers GDAL's drivers once per process; call_once makes reader threads that arrive together
// wait for the single call that runs.
void InitGdal()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // No .aux.xml files written beside the user's files.
        CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
        GDALAllRegister();
    });
}

// Keeps GDAL's messages from standard error on this thread while alive; the
// last one explains a failure.
class QuietGdal {
public:
    QuietGdal()
    {
        CPLPushErrorHandler(CPLQuietErrorHandler);
        // Clears any earlier error, so Because reports only what was raised while this guard
        // lives.
        CPLErrorReset();
    }
    ~QuietGdal() { CPLPopErrorHandler(); }
    QuietGdal(const QuietGdal&) = delete;
    QuietGdal& operator=(const QuietGdal&) = delete;

    // Appends GDAL's last message in parentheses to `what`, or returns `what` alone when GDAL left
    // none; GDAL's messages are trimmed before they are added.
    static QString Because(const QString& what)
    {
        const char* message = CPLGetLastErrorMsg();
        if (!message || !*message)
            return what;
        return what + QStringLiteral(" (") + QString::fromUtf8(message).trimmed() + QLatin1Char(')');
    }
};

// Closes the dataset when a Dataset goes out of scope; Acquire hands one on with release()
// instead.
struct DatasetCloser {
    void operator()(void* dataset) const { GDALClose(dataset); }
};
using Dataset = std::unique_ptr<void, DatasetCloser>;

struct SrsDeleter {
    void operator()(void* srs) const { OSRDestroySpatialReference(srs); }
};

// WGS 84 with longitude first, as the grids give positions.
std::unique_ptr<void, SrsDeleter> Wgs84()
{
    std::unique_ptr<void, SrsDeleter> srs(OSRNewSpatialReference(nullptr));
    OSRSetWellKnownGeogCS(srs.get(), "WGS84");
    // Without the traditional GIS order, the authority's axis order would apply (latitude first),
    // and the grids' x would be read as latitude.
    OSRSetAxisMappingStrategy(srs.get(), OAMS_TRADITIONAL_GIS_ORDER);
    return srs;
}

// Opens a file for reading; the error GDAL raises tells why it cannot.
Dataset Open(const QString& path)
{
    // GDAL_OF_VERBOSE_ERROR makes a failed open raise an error with its reason, which
    // QuietGdal::Because then appends.
    return Dataset(GDALOpenEx(path.toUtf8().constData(),
                              GDAL_OF_RASTER | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR, nullptr, nullptr,
                              nullptr));
}

// The bands a file of a kind is read from, or why it has none fit.
QString CheckBands(GDALDatasetH dataset, RasterKind kind, RasterInfo& info)
{
    // Returns an empty string when the file fits, having set Channels, AlphaBand and NoData in
    // `info`; otherwise it returns a reason phrase such as "has no raster bands".
    const int bands = GDALGetRasterCount(dataset);
    if (bands == 0)
        return QStringLiteral("has no raster bands");
    GDALRasterBandH first = GDALGetRasterBand(dataset, 1);
    const bool palette = GDALGetRasterColorInterpretation(first) == GCI_PaletteIndex;
    if (kind == RasterKind::Imagery) {
        if (palette)
            return QStringLiteral(
                "has a colour palette: only RGB or RGBA images of bytes are used as imagery");
        if (bands != 3 && bands != 4)
            return QStringLiteral("has %1 band(s): only RGB or RGBA images of bytes are used as imagery")
                .arg(bands);
        // Every band must hold bytes, the alpha band included.
        for (int b = 1; b <= bands; ++b) {
            if (GDALGetRasterDataType(GDALGetRasterBand(dataset, b)) != GDT_Byte)
                return QStringLiteral("holds %1 values: only RGB or RGBA images of bytes are used as imagery")
                    .arg(QString::fromLatin1(GDALGetDataTypeName(GDALGetRasterDataType(first))));
        }
        // Imagery always has three colour channels; a fourth band becomes the alpha band, which is
        // weighed in as opacity rather than read as a colour.
        info.Channels = 3;
        if (bands == 4)
            info.AlphaBand = 4;
    } else {
        // A single band that calls itself red is taken as an image, not as heights.
        if (palette || bands != 1 || GDALGetRasterColorInterpretation(first) == GCI_RedBand)
            return QStringLiteral("has %1 band(s)%2: an elevation model has one band of heights")
                .arg(bands)
                .arg(palette ? QStringLiteral(" and a colour palette") : QString());
        const GDALDataType type = GDALGetRasterDataType(first);
        if (GDALDataTypeIsComplex(type))
            return QStringLiteral("holds complex numbers: an elevation model has one band of heights");
        info.Channels = 1;
    }
    // The first band's no-data value is kept for all channels.
    int hasNoData = 0;
    const double noData = GDALGetRasterNoDataValue(first, &hasNoData);
    if (hasNoData)
        info.NoData = noData;
    return {};
}

}  // namespace

// Asks the registered drivers whether they recognise the file, without opening a dataset, with
// GDAL's messages kept quiet.
bool GdalIdentifies(const QString& path)
{
    InitGdal();
    const QuietGdal quiet;
    return GDALIdentifyDriver(path.toUtf8().constData(), nullptr) != nullptr;
}

std::variant<RasterInfo, QString> ExamineRaster(const QString& path, RasterKind kind)
{
    InitGdal();
    const QuietGdal quiet;
    const Dataset dataset = Open(path);
    if (!dataset)
        return QuietGdal::Because(QStringLiteral("GDAL cannot read it"));
    RasterInfo info;
    info.Path = path;
    info.Kind = kind;
    info.Width = GDALGetRasterXSize(dataset.get());
    info.Height = GDALGetRasterYSize(dataset.get());
    info.Driver = QString::fromUtf8(GDALGetDriverShortName(GDALGetDatasetDriver(dataset.get())));
    if (const QString reason = CheckBands(dataset.get(), kind, info); !reason.isEmpty())
        return reason;

    // GDAL's geotransform: origin x, pixel width, row rotation, origin y, column rotation, pixel
    // height (negative when north is up).
    double transform[6];
    const bool placed = GDALGetGeoTransform(dataset.get(), transform) == CE_None;
    OGRSpatialReferenceH srs = GDALGetSpatialRef(dataset.get());
    // A file without a geotransform can still be placed by ground control points, which then need
    // a coordinate system of their own.
    if (!placed && GDALGetGCPCount(dataset.get()) == 0)
        return QStringLiteral("is not georeferenced (no position on the Earth)");
    if (!srs && !GDALGetGCPSpatialRef(dataset.get()))
        return QStringLiteral("has no coordinate system");
    if (srs)
        info.CoordinateSystem = QString::fromUtf8(OSRGetName(srs));
    const auto wgs84 = Wgs84();
    // The direct path is allowed only for files in WGS 84 degrees, longitude first, with no
    // rotation terms and rows running from north to south; for example, {6, 0.001, 0, 47, 0,
    // -0.001} qualifies, and AverageNorthUp maps degrees to pixels with it alone.
    if (placed && srs && OSRIsGeographic(srs) && OSRIsSameGeogCS(srs, wgs84.get()) && transform[2] == 0.0 &&
        transform[4] == 0.0 && transform[1] > 0.0 && transform[5] < 0.0 &&
        OSRGetAxisMappingStrategy(srs) == OAMS_TRADITIONAL_GIS_ORDER) {
        info.NorthUpLatLon = true;
        std::copy_n(transform, 6, info.Transform.begin());
    }

    // Where the file lies in latitude and longitude, and the size of its
    // pixels there, as a warp to WGS 84 would make them.
    char* wkt = nullptr;
    // The target system is passed as WKT in the transformer's DST_SRS option.
    OSRExportToWkt(wgs84.get(), &wkt);
    char** options = CSLSetNameValue(nullptr, "DST_SRS", wkt);
    CPLFree(wkt);
    void* transformer = GDALCreateGenImgProjTransformer2(dataset.get(), nullptr, options);
    CSLDestroy(options);
    if (!transformer)
        return QuietGdal::Because(
            QStringLiteral("its coordinate system cannot be turned into latitude and longitude"));
    double out[6];
    double extent[4];
    int cols = 0;
    int rows = 0;
    // Fills `out` with the suggested output geotransform and `extent` with west, south, east and
    // north; out[1] is the pixel size in degrees that a warp would keep.
    const CPLErr suggested = GDALSuggestedWarpOutput2(dataset.get(), GDALGenImgProjTransform, transformer,
                                                      out, &cols, &rows, extent, 0);
    GDALDestroyGenImgProjTransformer(transformer);
    if (suggested != CE_None || cols <= 0 || rows <= 0)
        return QuietGdal::Because(QStringLiteral("its area cannot be found in latitude and longitude"));
    // Clamped to the Earth's range, because a projected file's corners may map past ±180 or ±90;
    // for example, an extent from 179 to 181 east keeps 179 to 180.
    info.Bounds = {std::max(extent[0], -180.0), std::max(extent[1], -90.0), std::min(extent[2], 180.0),
                   std::min(extent[3], 90.0)};
    info.DegreesPerPixel = out[1];
    if (!(info.Bounds.West < info.Bounds.East && info.Bounds.South < info.Bounds.North))
        return QStringLiteral("lies outside the latitudes and longitudes of the Earth");
    return info;
}

RasterFile::RasterFile(RasterInfo info) : info_(std::move(info)) {}

RasterFile::~RasterFile()
{
    // The pool holds only idle datasets, so every Warp must have finished, and released its
    // dataset, before the file is destroyed.
    for (void* dataset : idle_)
        GDALClose(dataset);
}

// Takes the most recently released dataset if there is one, so that threads reading at the same
// time each hold their own. Otherwise it opens another outside the lock, so other threads can take
// or return datasets meanwhile. Returns null with `error` set when opening fails.
void* RasterFile::Acquire(QString& error) const
{
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            void* dataset = idle_.back();
            idle_.pop_back();
            return dataset;
        }
    }
    InitGdal();
    Dataset dataset = Open(info_.Path);
    if (!dataset)
        error = QuietGdal::Because(QStringLiteral("GDAL cannot open it again"));
    return dataset.release();
}

void RasterFile::Release(void* dataset) const
{
    // The pool grows to as many datasets as threads have held at once and is not trimmed before
    // the destructor.
    std::lock_guard lock(mutex_);
    idle_.push_back(dataset);
}

bool RasterFile::Warp(const LatLonGrid& grid, RasterPatch& patch, QString& error) const
{
    const QuietGdal quiet;
    // The patch is sized and zeroed first, so boxes that the file misses or gives no data for keep
    // a coverage of 0.
    patch.Channels = info_.Channels;
    const std::size_t boxes = static_cast<std::size_t>(grid.Cols) * grid.Rows;
    patch.Values.assign(boxes * info_.Channels, 0.0f);
    patch.Coverage.assign(boxes, 0.0f);
    if (boxes == 0)
        return true;
    void* source = Acquire(error);
    if (!source) {
        // Marks the file so that Failed() tells callers to skip it from now on.
        failed_ = true;
        return false;
    }
    // The dataset goes back to the pool however this ends.
    const std::unique_ptr<void, std::function<void(void*)>> held(source, [this](void* d) { Release(d); });
    // Files in latitude and longitude finer than the boxes are averaged
    // straight from their pixels: the same result as the warp, for less.
    const bool direct = info_.NorthUpLatLon && info_.DegreesPerPixel <= AverageBelow * grid.Step;
    // For example, with a grid step of 0.001 degrees, a file of 0.001 degrees per pixel (at most
    // 0.00125) goes direct, while one of 0.002 goes through the warp.
    if (direct ? AverageNorthUp(source, grid, patch) : WarpWithGdal(source, grid, patch))
        return true;
    // The reason comes from GDAL's last message, raised by the failed read or warp.
    error = QuietGdal::Because(QStringLiteral("its data cannot be read"));
    failed_ = true;
    return false;
}

// Warps into an in-memory Float32 dataset laid out exactly like the grid, with one band per
// channel and one more band, GDAL's destination alpha, which becomes the coverage.
bool RasterFile::WarpWithGdal(void* source, const LatLonGrid& grid, RasterPatch& patch) const
{
    const std::size_t boxes = patch.Coverage.size();
    const int bands = info_.Channels + 1;  // the last one the coverage
    const Dataset target(
        GDALCreate(GDALGetDriverByName("MEM"), "", grid.Cols, grid.Rows, bands, GDT_Float32, nullptr));
    if (!target)
        return false;
    double transform[6] = {grid.West, grid.Step, 0.0, grid.North, 0.0, -grid.Step};
    GDALSetGeoTransform(target.get(), transform);
    GDALSetSpatialRef(target.get(), Wgs84().get());

    GDALWarpOptions* options = GDALCreateWarpOptions();
    options->hSrcDS = source;
    options->hDstDS = target.get();
    options->nBandCount = info_.Channels;
    // Allocated with CPLMalloc because GDALDestroyWarpOptions frees these lists with CPLFree.
    options->panSrcBands = static_cast<int*>(CPLMalloc(sizeof(int) * info_.Channels));
    options->panDstBands = static_cast<int*>(CPLMalloc(sizeof(int) * info_.Channels));
    for (int b = 0; b < info_.Channels; ++b)
        options->panSrcBands[b] = options->panDstBands[b] = b + 1;
    // A source alpha of 0 means the file has none; the destination alpha gathers how much of each
    // box received valid data.
    options->nSrcAlphaBand = info_.AlphaBand;
    options->nDstAlphaBand = bands;
    // The no-data value is set for every source channel, so pixels that hold it add nothing to the
    // boxes.
    if (info_.NoData) {
        options->padfSrcNoDataReal = static_cast<double*>(CPLMalloc(sizeof(double) * info_.Channels));
        std::fill_n(options->padfSrcNoDataReal, info_.Channels, *info_.NoData);
    }
    // The same threshold as in Warp: with a step of 0.001, a file of 0.00125 degrees per pixel is
    // still averaged, while one of 0.0013 is interpolated.
    options->eResampleAlg = info_.DegreesPerPixel <= AverageBelow * grid.Step ? GRA_Average : GRA_Bilinear;
    // INIT_DEST 0 starts every box at zero, so boxes with no source data keep value and coverage
    // 0. DST_ALPHA_MAX 1 puts the alpha in 0..1 rather than 0..255, so it reads directly as a
    // share.
    options->papszWarpOptions = CSLSetNameValue(options->papszWarpOptions, "INIT_DEST", "0");
    options->papszWarpOptions = CSLSetNameValue(options->papszWarpOptions, "DST_ALPHA_MAX", "1");
    // Null when GDAL cannot relate the two coordinate systems; done then stays false, and Warp
    // reports the failure.
    void* exact = GDALCreateGenImgProjTransformer2(source, target.get(), nullptr);
    bool done = false;
    if (exact) {
        // Positions exact to an eighth of a box, as gdalwarp computes them.
        options->pTransformerArg = GDALCreateApproxTransformer(GDALGenImgProjTransform, exact, 0.125);
        // The approximate transformer owns `exact`, so destroying it below frees both.
        GDALApproxTransformerOwnsSubtransformer(options->pTransformerArg, TRUE);
        options->pfnTransformer = GDALApproxTransform;
        GDALWarpOperationH operation = GDALCreateWarpOperation(options);
        done = operation && GDALChunkAndWarpImage(operation, 0, 0, grid.Cols, grid.Rows) == CE_None;
        if (operation)
            GDALDestroyWarpOperation(operation);
        GDALDestroyApproxTransformer(options->pTransformerArg);
        options->pTransformerArg = nullptr;
    }
    GDALDestroyWarpOptions(options);

    // The MEM dataset is read band by band, each band row by row, with the alpha last, which
    // matches RasterPatch's layout.
    std::vector<float> read(boxes * bands);
    done = done && GDALDatasetRasterIO(target.get(), GF_Read, 0, 0, grid.Cols, grid.Rows, read.data(),
                                       grid.Cols, grid.Rows, GDT_Float32, bands, nullptr, 0, 0, 0) == CE_None;
    if (!done)
        return false;
    std::copy_n(read.begin(), boxes * info_.Channels, patch.Values.begin());
    // The alpha band becomes the coverage, clamped into 0..1.
    std::transform(read.begin() + static_cast<std::ptrdiff_t>(boxes * info_.Channels), read.end(),
                   patch.Coverage.begin(), [](float share) { return std::clamp(share, 0.0f, 1.0f); });
    return true;
}

namespace {

// Which pixels of a window each box covers along one axis, and by how much.
struct Axis {
    std::vector<int> Pixel;     // in the window
    std::vector<float> Weight;  // share of the pixel inside the box
    std::vector<int> First;     // per box: first entry; entries up to First[n + 1]
};

// Boxes [edges[n], edges[n + 1]) in pixel positions of the window, whose
// pixels run from 0 to `size`.
Axis AxisOf(const std::vector<double>& edges, int size)
{
    // Clips each box to the window and splits it at pixel borders; for example, edges 0.5 and 2.25
    // give pixel 0 a weight of 0.5, pixel 1 a weight of 1 and pixel 2 a weight of 0.25. A box
    // wholly outside the window gets no entries, so First holds the same value at n and n + 1.
    Axis axis;
    for (std::size_t n = 0; n + 1 < edges.size(); ++n) {
        axis.First.push_back(static_cast<int>(axis.Pixel.size()));
        const double from = std::max(edges[n], 0.0);
        const double to = std::min(edges[n + 1], static_cast<double>(size));
        for (auto p = static_cast<long long>(std::floor(from)); p < to; ++p) {
            const double weight = std::min<double>(p + 1, to) - std::max<double>(p, from);
            if (weight <= 0)
                continue;
            axis.Pixel.push_back(static_cast<int>(p));
            axis.Weight.push_back(static_cast<float>(weight));
        }
    }
    // The closing entry lets First[n + 1] bound the last box too.
    axis.First.push_back(static_cast<int>(axis.Pixel.size()));
    return axis;
}

// Box edges in pixel positions: `first` at box edge 0, `step` pixels a box.
std::vector<double> Edges(double first, double step, int boxes)
{
    // For example, first 2.5, step 1.5 and 2 boxes give the edges 2.5, 4 and 5.5.
    std::vector<double> edges(static_cast<std::size_t>(boxes) + 1);
    for (int k = 0; k <= boxes; ++k)
        edges[static_cast<std::size_t>(k)] = first + k * step;
    return edges;
}

// Source pixels read per box side at most: finer files are read reduced
// (by GDAL, averaging) to about this many.
constexpr double MostPixelsPerBox = 3.0;

}  // namespace

bool RasterFile::AverageNorthUp(void* source, const LatLonGrid& grid, RasterPatch& patch) const
{
    const std::array<double, 6>& t = info_.Transform;
    // The boxes' edges in the file's pixel positions.
    const double x0 = (grid.West - t[0]) / t[1];
    const double dx = grid.Step / t[1];
    const double y0 = (grid.North - t[3]) / t[5];
    const double dy = grid.Step / -t[5];
    // The window of pixels that the grid touches, clipped to the file; for example, x0 10.4, dx
    // 2.5 and 4 columns give columns 10 up to 21 (ceil of 20.4), when the file is wide enough.
    const int left = static_cast<int>(std::max(0.0, std::floor(x0)));
    const int right = static_cast<int>(std::min<double>(info_.Width, std::ceil(x0 + dx * grid.Cols)));
    const int top = static_cast<int>(std::max(0.0, std::floor(y0)));
    const int bottom = static_cast<int>(std::min<double>(info_.Height, std::ceil(y0 + dy * grid.Rows)));
    if (left >= right || top >= bottom)
        return true;  // the grid misses the file
    // A reduced read of files much finer than the boxes.
    const double reduce = std::max(1.0, std::floor(std::min(dx, dy) / MostPixelsPerBox));
    // The window is read reduced by a whole factor: with 10 file pixels per box, reduce is
    // floor(10 / 3) = 3, so 11 pixels are read as ceil(11 / 3) = 4, and scaleX = 4 / 11 maps file
    // pixel positions onto positions in the read.
    const int cols = static_cast<int>(std::ceil((right - left) / reduce));
    const int rows = static_cast<int>(std::ceil((bottom - top) / reduce));
    const double scaleX = static_cast<double>(cols) / (right - left);
    const double scaleY = static_cast<double>(rows) / (bottom - top);

    // The alpha band is read after the channels; CheckBands sets one only as band 4, after three
    // colour bands.
    const int bands = info_.Channels + (info_.AlphaBand ? 1 : 0);
    std::vector<int> bandList(static_cast<std::size_t>(bands));
    for (int b = 0; b < bands; ++b)
        bandList[static_cast<std::size_t>(b)] = b + 1;
    const std::size_t pixels = static_cast<std::size_t>(cols) * rows;
    std::vector<float> values(pixels * bands);
    GDALRasterIOExtraArg extra;
    INIT_RASTERIO_EXTRA_ARG(extra);
    // Makes GDAL average the pixels it merges when reducing, instead of picking one of them.
    extra.eResampleAlg = GRIORA_Average;
    if (GDALDatasetRasterIOEx(source, GF_Read, left, top, right - left, bottom - top, values.data(), cols,
                              rows, GDT_Float32, bands, bandList.data(), 0, 0, 0, &extra) != CE_None)
        return false;

    // Each pixel's weight: 0 without data, its opacity where it has some.
    std::vector<float> weight(pixels, 1.0f);
    // Only the first channel's values are compared with the no-data value, and NaN counts as no
    // data too.
    if (info_.NoData) {
        const auto noData = static_cast<float>(*info_.NoData);
        for (std::size_t n = 0; n < pixels; ++n)
            if (values[n] == noData || std::isnan(values[n]))
                weight[n] = 0.0f;
    }
    // Alpha bytes 0..255 become opacity 0..1 and multiply the weight, so a half-transparent pixel
    // counts half.
    if (info_.AlphaBand) {
        const float* alpha = &values[pixels * info_.Channels];
        for (std::size_t n = 0; n < pixels; ++n)
            weight[n] *= std::clamp(alpha[n] / 255.0f, 0.0f, 1.0f);
    }

    // The edges are shifted to the window's origin and scaled to the reduced read, so AxisOf works
    // in read pixel positions 0..cols and 0..rows.
    const Axis across = AxisOf(Edges((x0 - left) * scaleX, dx * scaleX, grid.Cols), cols);
    const Axis down = AxisOf(Edges((y0 - top) * scaleY, dy * scaleY, grid.Rows), rows);
    const int channels = info_.Channels;
    // Along the rows first: per window row and box column, the weighted sums.
    std::vector<float> rowSums(static_cast<std::size_t>(rows) * grid.Cols * (channels + 1), 0.0f);
    // Each read row is first collapsed into box columns, with channels + 1 floats per entry: the
    // weighted channel sums, then the total weight. The second pass then only has to combine rows.
    for (int y = 0; y < rows; ++y) {
        float* sums = &rowSums[static_cast<std::size_t>(y) * grid.Cols * (channels + 1)];
        const std::size_t line = static_cast<std::size_t>(y) * cols;
        for (int c = 0; c < grid.Cols; ++c, sums += channels + 1) {
            for (int i = across.First[c]; i < across.First[c + 1]; ++i) {
                const std::size_t at = line + across.Pixel[i];
                // The pixel's share of the box across, times its own data weight, so a transparent
                // or no-data pixel adds nothing.
                const float w = across.Weight[i] * weight[at];
                if (w <= 0.0f)
                    continue;
                for (int ch = 0; ch < channels; ++ch)
                    sums[ch] += w * values[ch * pixels + at];
                sums[channels] += w;
            }
        }
    }
    // Then down the columns.
    const double boxArea = dx * scaleX * dy * scaleY;
    // boxArea is a full box's area in read pixels; for example, a box of 2 × 2 read pixels that is
    // half covered by opaque data gets a coverage of 2 / 4 = 0.5.
    const std::size_t boxes = patch.Coverage.size();
    std::vector<float> sum(static_cast<std::size_t>(channels) + 1);
    for (int r = 0; r < grid.Rows; ++r) {
        for (int c = 0; c < grid.Cols; ++c) {
            std::fill(sum.begin(), sum.end(), 0.0f);
            for (int i = down.First[r]; i < down.First[r + 1]; ++i) {
                const float* sums =
                    &rowSums[(static_cast<std::size_t>(down.Pixel[i]) * grid.Cols + c) * (channels + 1)];
                for (int ch = 0; ch <= channels; ++ch)
                    sum[ch] += down.Weight[i] * sums[ch];
            }
            // Boxes with no data keep the zeros that Warp wrote.
            if (sum[channels] <= 0.0f)
                continue;
            const std::size_t box = static_cast<std::size_t>(r) * grid.Cols + c;
            for (int ch = 0; ch < channels; ++ch)
                patch.Values[ch * boxes + box] = sum[ch] / sum[channels];
            // Capped at 1 in case the float sums come out slightly above the box's area.
            patch.Coverage[box] = static_cast<float>(std::min(1.0, sum[channels] / boxArea));
        }
    }
    return true;
}

}  // namespace tiles
