/*
 * Serves elevation or imagery tiles from a web tile service and passes other kinds to an
 * underlying source. Read computes the tile's box edges as global Mercator pixel positions at the
 * zoom ZoomForSamples picks for 240 samples per degree, fills a WebMosaic from the store with
 * coarser parent tiles standing in for missing ones, then averages the mosaic over each box over
 * the underlying source's data. Elevation means become height words, adjusted by a water mask when
 * one loads. Pending is returned while any needed web tile cannot be had yet.
 */
#include "tiles/online_source.h"

#include <QImage>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "tiles/tile_elevation.h"
#include "tiles/tile_imagery.h"
#include "tiles/web_mosaic.h"

namespace tiles {
namespace {

// Each output box is 1/240 degree: edge k lies k/240 degree south of the north edge or east of the
// west edge.
constexpr int SamplesPerDegree = 240;

// Global pixel positions of box edges: latitudes from north to south give
// rows, longitudes from west to east give columns.
std::vector<double> RowEdges(double north, int boxes, int zoom, int size)
{
    // boxes boxes need boxes + 1 edges; latitudes taken north to south give rising Mercator rows.
    std::vector<double> edges(static_cast<std::size_t>(boxes) + 1);
    for (int k = 0; k <= boxes; ++k)
        edges[static_cast<std::size_t>(k)] =
            MercatorPixelY(north - static_cast<double>(k) / SamplesPerDegree, zoom, size);
    return edges;
}

std::vector<double> ColEdges(double west, int boxes, int zoom, int size)
{
    std::vector<double> edges(static_cast<std::size_t>(boxes) + 1);
    for (int k = 0; k <= boxes; ++k)
        edges[static_cast<std::size_t>(k)] =
            MercatorPixelX(west + static_cast<double>(k) / SamplesPerDegree, zoom, size);
    return edges;
}

// Fills the mosaic from the store: each tile at its own zoom, and where the
// service has none (or a bad one), the part of a coarser tile. Returns
// whether some tile could not be had now.
bool FillMosaic(WebMosaic& mosaic, WebTileStore& store)
{
    const TileService& service = store.Service();
    auto decode = [&](const QByteArray& body, std::vector<float>& values) {
        QImage image;
        if (!image.loadFromData(body) ||
            !DecodeWebTile(image, mosaic.Size(), service.Kind, service.Encoding, values)) {
            store.ReportBadTile(false);
            return false;
        }
        return true;
    };
    const std::vector<WebTile> wanted = mosaic.Tiles();
    const std::vector<WebTileResult> results = store.Get(wanted);
    bool pending = false;
    std::vector<std::size_t> missing;
    for (std::size_t n = 0; n < wanted.size(); ++n) {
        std::vector<float> values;
        if (results[n].State == WebTileState::Unavailable)
            pending = true;
        else if (results[n].State == WebTileState::Data && decode(results[n].Body, values))
            mosaic.SetValues(n, std::move(values));
        else
            missing.push_back(n);
    }
    // Each level climbs from the original tile again. Example: a missing zoom-10 tile asks its
    // zoom-9 parent; if that also lacks data, level 2 asks the zoom-8 grandparent. level <= Zoom
    // keeps the climb at or above zoom 0.
    for (int level = 1; level <= CoarserLevels && level <= mosaic.Zoom() && !missing.empty(); ++level) {
        std::vector<WebTile> parents;
        for (const std::size_t n : missing) {
            WebTile parent = wanted[n];
            for (int i = 0; i < level; ++i)
                parent = ParentTile(parent);
            // Children sharing a parent ask the store for it once.
            if (std::find(parents.begin(), parents.end(), parent) == parents.end())
                parents.push_back(parent);
        }
        const std::vector<WebTileResult> coarser = store.Get(parents);
        // An empty entry means the parent had no data or did not decode.
        std::vector<std::vector<float>> decoded(parents.size());
        std::vector<bool> unavailable(parents.size(), false);
        for (std::size_t p = 0; p < parents.size(); ++p) {
            unavailable[p] = coarser[p].State == WebTileState::Unavailable;
            if (coarser[p].State == WebTileState::Data)
                decode(coarser[p].Body, decoded[p]);
        }
        std::vector<std::size_t> still;
        for (const std::size_t n : missing) {
            WebTile parent = wanted[n];
            for (int i = 0; i < level; ++i)
                parent = ParentTile(parent);
            const auto p =
                static_cast<std::size_t>(std::find(parents.begin(), parents.end(), parent) - parents.begin());
            if (unavailable[p])
                pending = true;
            else if (!decoded[p].empty())
                mosaic.SetFromCoarser(n, decoded[p], level);
            else
                still.push_back(n);
        }
        missing = std::move(still);
    }
    return pending;
}

// Adds DemHeightOffset and clamps to 0..DemHeightMask.
std::int16_t AccurateWord(long metres)
{
    return static_cast<std::int16_t>(std::clamp<long>(metres + DemHeightOffset, 0, DemHeightMask));
}

// The word of a measured height among the four water-mask pixels around the
// sample: amid the sea it is sea, amid a lake the lake's surface, and
// beside a lake not below its surface.
std::int16_t WordAmidWater(double height, const std::uint32_t* around, const WaterMask& mask)
{
    // Lake level is the highest among lake pixels. Example with a lake at 150 m: amid the lake the
    // word is 150 whatever is measured; beside it with a land pixel, 120 m becomes 150 and 160 m
    // stays 160. All four sea gives VoidWord.
    bool sea = true;
    bool land = false;
    bool lake = false;
    int lakeLevel = 0;
    for (int k = 0; k < 4; ++k) {
        const std::uint32_t cls = around[k];
        sea &= cls == SeaPixel;
        land |= cls == LandPixel;
        if (cls >= FirstLakePixel) {
            lakeLevel = lake ? std::max(lakeLevel, mask.LakeLevel(cls)) : mask.LakeLevel(cls);
            lake = true;
        }
    }
    if (sea)
        return VoidWord;
    const long metres = std::lround(height);
    if (!land)
        return AccurateWord(lake ? lakeLevel : metres);
    return AccurateWord(lake ? std::max<long>(metres, lakeLevel) : metres);
}

}  // namespace

// The water mask is loaded lazily, on its first Get during an elevation read.
OnlineTileSource::OnlineTileSource(std::shared_ptr<WebTileStore> store,
                                   std::unique_ptr<const TileSource> under, LazyInput<WaterMask>::Loader mask)
    : store_(std::move(store)), under_(std::move(under)), mask_(std::move(mask))
{
}

bool OnlineTileSource::Serves(const TileId& tile) const
{
    const ServiceKind kind = store_->Service().Kind;
    return (kind == ServiceKind::Imagery && tile.Kind == TileKind::Imagery) ||
           (kind == ServiceKind::Elevation && tile.Kind == TileKind::Elevation);
}

// A served kind is claimed to exist even where the web service may have no data.
bool OnlineTileSource::Exists(const TileId& tile) const
{
    return Serves(tile) || (under_ && under_->Exists(tile));
}

TileReadStatus OnlineTileSource::ReadBlock(const TileId& tile, const ElevationBlock& block,
                                           std::vector<std::int16_t>& words) const
{
    if (Serves(tile))
        return TileSource::ReadBlock(tile, block, words);
    if (under_ && under_->Exists(tile))
        return under_->ReadBlock(tile, block, words);
    // Neither source has the tile: the block is cut from empty data and reported Missing.
    words = CutElevationBlock({}, block);
    return TileReadStatus::Missing;
}

TileReadStatus OnlineTileSource::Read(const TileId& tile, QByteArray& data) const
{
    data.clear();
    TileReadStatus status = TileReadStatus::Missing;
    // The underlying data is read first so web values overwrite it and boxes the mosaic cannot
    // cover keep it.
    if (under_ && under_->Exists(tile))
        status = under_->Read(tile, data);
    if (!Serves(tile))
        return status;

    const TileService& service = store_->Service();
    const int zoom = ZoomForSamples(service.TileSize, service.MaxZoom, SamplesPerDegree);
    const int size = service.TileSize;
    const bool imagery = tile.Kind == TileKind::Imagery;
    const int span = TileSpan(tile.Kind);
    // Rows and columns count from 1: with a span of s degrees, row 1 starts at latitude 90 and row
    // 2 at 90 - s.
    const double north = 90.0 - (tile.Row - 1) * span;
    const double west = -180.0 + (tile.Col - 1) * span;
    // Imagery pixels fill their squares; elevation samples sit on the
    // lattice, each in the middle of its square.
    const double half = imagery ? 0.0 : 0.5 / SamplesPerDegree;
    const int boxes = imagery ? SatSide : DemSide;
    const std::vector<double> rowEdges = RowEdges(north + half, boxes, zoom, size);
    const std::vector<double> colEdges = ColEdges(west - half, boxes, zoom, size);
    // Row edges collapse where the tile lies beyond the Mercator projection's latitude limit.
    if (rowEdges.back() <= rowEdges.front())
        return status;  // beyond the mercator world's edge

    const int channels = imagery ? 3 : 1;
    WebMosaic mosaic(zoom, size, channels, colEdges.front(), colEdges.back(), rowEdges.front(),
                     rowEdges.back());
    const bool pending = FillMosaic(mosaic, *store_);
    // No web data at all: Pending while tiles are awaited, else whatever the underlying source
    // gave.
    if (!mosaic.HasAny())
        return pending ? TileReadStatus::Pending : status;

    const WebMosaic::Axis rows = mosaic.AxisOf(rowEdges, false);
    const WebMosaic::Axis cols = mosaic.AxisOf(colEdges, true);
    float value[3];
    bool covered = false;
    if (imagery) {
        // Resizing keeps the underlying bytes; boxes the mosaic cannot average keep them too.
        if (data.size() != SatBytes)
            data.resize(SatBytes, '\0');
        auto* out = reinterpret_cast<uchar*>(data.data());
        for (int k = 0; k < SatSide; ++k) {
            uchar* line =
                out + static_cast<std::size_t>(SatSide - 1 - k) * SatRowBytes;  // rows from the south
            for (int c = 0; c < SatSide; ++c) {
                if (!mosaic.Mean(rows, k, cols, c, value))
                    continue;
                // Rounded half up as lround would, for the non-negative
                // values left after the clamp; the library call cost a
                // twentieth of the tile.
                for (int ch = 0; ch < 3; ++ch)
                    line[3 * c + ch] =
                        static_cast<uchar>(static_cast<double>(std::clamp(value[ch], 0.0f, 255.0f)) + 0.5);
                covered = true;
            }
        }
    } else {
        if (data.size() != DemBytes) {
            // Keeps only whole words of the underlying data (rounded down to an even byte count)
            // and fills the rest with VoidWord, little-endian.
            const qsizetype had = std::min<qsizetype>(data.size(), DemBytes) & ~qsizetype{1};
            data.resize(DemBytes);
            for (qsizetype at = had; at < DemBytes; at += 2)
                qToLittleEndian<std::int16_t>(VoidWord, data.data() + at);
        }
        const std::shared_ptr<const WaterMask> mask = mask_.Get();
        // Mask pixels (r - 1, r) x (c - 1, c) surround sample (r, c).
        constexpr int maskSide = DemSide + 1;
        std::vector<std::uint32_t> classes;
        if (mask) {
            classes.resize(static_cast<std::size_t>(maskSide) * maskSide);
            // Tiles share their edge samples, so each starts DemSide - 1 samples after the
            // previous; mask rows and columns begin one before the first sample.
            const int firstRow = (tile.Row - 1) * (DemSide - 1) - 1;
            const int firstCol = (tile.Col - 1) * (DemSide - 1) - 1;
            for (int i = 0; i < maskSide; ++i)
                mask->ClassesOfRow(firstRow + i, firstCol, maskSide,
                                   &classes[static_cast<std::size_t>(i) * maskSide]);
        }
        auto* words = reinterpret_cast<uchar*>(data.data());
        for (int r = 0; r < DemSide; ++r) {
            for (int c = 0; c < DemSide; ++c) {
                if (!mosaic.Mean(rows, r, cols, c, value))
                    continue;
                std::int16_t word = AccurateWord(std::lround(value[0]));
                if (mask) {
                    // The four classes come from mask rows r and r + 1 and columns c and c + 1 of
                    // the local grid.
                    const std::size_t at = static_cast<std::size_t>(r) * maskSide + c;
                    const std::uint32_t around[4] = {classes[at], classes[at + 1], classes[at + maskSide],
                                                     classes[at + maskSide + 1]};
                    word = WordAmidWater(value[0], around, *mask);
                }
                qToLittleEndian<std::int16_t>(word, words + 2 * (static_cast<std::size_t>(r) * DemSide + c));
                covered = true;
            }
        }
    }
    // Pending wins even when some boxes were written.
    if (pending)
        return TileReadStatus::Pending;
    // If no box was covered, the underlying source's status stands.
    return covered ? TileReadStatus::Complete : status;
}

}  // namespace tiles
