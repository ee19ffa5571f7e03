#pragma once
// One georeferenced raster file read with GDAL (GeoTIFF, VRT, MBTiles,
// JPEG 2000 and whatever else GDAL reads), in any coordinate system: what it
// holds and where, and its data warped onto boxes of latitude and
// longitude. GDAL datasets are not safe to share between threads, so each
// file keeps a small pool of open datasets, one per thread reading it at
// the time.
#include <QString>
#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

namespace tiles {

enum class RasterKind { Imagery, Elevation };

// Bounds in degrees of the WGS 84 latitude and longitude.
struct GeoBounds {
    double West = 0;
    double South = 0;
    double East = 0;
    double North = 0;

    bool Intersects(const GeoBounds& other) const
    {
        return West < other.East && other.West < East && South < other.North && other.South < North;
    }
};

struct RasterInfo {
    QString Path;
    RasterKind Kind = RasterKind::Imagery;
    GeoBounds Bounds;
    double DegreesPerPixel = 0;  // of the file warped to latitude and longitude
    int Width = 0;
    int Height = 0;
    int Channels = 0;   // 3 for imagery (RGB), 1 for elevation
    int AlphaBand = 0;  // 1-based; 0 when none
    std::optional<double> NoData;
    QString Driver;            // GDAL's short name, such as "GTiff"
    QString CoordinateSystem;  // its name, such as "WGS 84 / UTM zone 32N"
    // Rows run along parallels in WGS 84 latitude and longitude: the file is
    // resampled straight from its pixels, by Transform, without a warp.
    bool NorthUpLatLon = false;
    std::array<double, 6> Transform{};  // GDAL's geotransform
};

// Boxes of latitude and longitude, row by row from the north-west one:
// box (r, c) spans West + c * Step .. + Step and North - r * Step .. - Step.
struct LatLonGrid {
    double West = 0;
    double North = 0;
    double Step = 0;
    int Cols = 0;
    int Rows = 0;
};

// A file's data on a grid: Channels values per box (band by band, each
// row by row) and the share of each box the file covers with data (0 where
// it has none: no-data values, transparent pixels, outside the file).
struct RasterPatch {
    int Channels = 0;
    std::vector<float> Values;
    std::vector<float> Coverage;

    float Value(int channel, std::size_t box) const
    {
        return Values[static_cast<std::size_t>(channel) * Coverage.size() + box];
    }
};

// Opens `path` with GDAL and tells what it holds as a file of `kind`, or why
// it cannot be used as one. GDAL's own messages are not shown.
std::variant<RasterInfo, QString> ExamineRaster(const QString& path, RasterKind kind);

// Whether GDAL knows the file's format (without opening it fully).
bool GdalIdentifies(const QString& path);

class RasterFile {
public:
    explicit RasterFile(RasterInfo info);
    ~RasterFile();
    RasterFile(const RasterFile&) = delete;
    RasterFile& operator=(const RasterFile&) = delete;

    const RasterInfo& Info() const { return info_; }

    // The file's data averaged over each box of the grid where its pixels
    // are finer than the boxes, interpolated bilinearly where they are
    // coarser. Any thread may call it. False with the reason when the file
    // cannot be read; it is then marked as failed.
    bool Warp(const LatLonGrid& grid, RasterPatch& patch, QString& error) const;

    // Whether reading the file failed once: it is not read again.
    bool Failed() const { return failed_; }

private:
    bool WarpWithGdal(void* source, const LatLonGrid& grid, RasterPatch& patch) const;
    bool AverageNorthUp(void* source, const LatLonGrid& grid, RasterPatch& patch) const;
    void* Acquire(QString& error) const;
    void Release(void* dataset) const;

    RasterInfo info_;
    mutable std::mutex mutex_;
    mutable std::vector<void*> idle_;  // open datasets no thread is using
    mutable std::atomic<bool> failed_ = false;
};

}  // namespace tiles
