/*
 * Reads sea and lake polygons from GeoJSON, rasterises them into per-row runs of land, sea and
 * numbered lake classes, estimates lake surface heights from a relief grid and packs the result
 * into the mask's byte layout. RasteriseWater walks the world in bands of rows. In each band,
 * CrossingsOfBand records where polygon edges cut each row's centre line, tagged with a polygon id
 * in which seas come first and lakes follow. RunsOfRow then turns each row's crossings into runs.
 * WaterMaskBytes serialises a WaterRuns together with a table of row offsets.
 */
#include "water_mask.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "etopo5_grid.h"

namespace databuild {
namespace {

Ring ReadRing(const rapidjson::Value& points)
{
    Ring ring;
    // Malformed input is dropped rather than reported. A non-array yields an empty ring, points
    // that are not at least two numbers are skipped, and extra coordinates are ignored.
    if (!points.IsArray())
        return ring;
    ring.reserve(points.Size());
    for (const auto& point : points.GetArray()) {
        if (point.IsArray() && point.Size() >= 2 && point[0].IsNumber() && point[1].IsNumber())
            ring.push_back({point[0].GetDouble(), point[1].GetDouble()});
    }
    return ring;
}

WaterPolygon ReadPolygon(const rapidjson::Value& rings)
{
    WaterPolygon polygon;
    if (!rings.IsArray())
        return polygon;
    for (const auto& ring : rings.GetArray()) {
        Ring points = ReadRing(ring);
        // Rings left with fewer than three points enclose no area and are dropped.
        if (points.size() >= 3)
            polygon.Rings.push_back(std::move(points));
    }
    return polygon;
}

void ReadGeometry(const rapidjson::Value& value, std::vector<WaterPolygon>& out)
{
    if (!value.IsObject() || !value.HasMember("type") || !value["type"].IsString())
        return;
    const std::string_view type = value["type"].GetString();
    // Polygons left with no usable ring are not added.
    auto add = [&out](WaterPolygon polygon) {
        if (!polygon.Rings.empty())
            out.push_back(std::move(polygon));
    };
    // Collections and features recurse, so nesting of any depth is flattened into out in document
    // order.
    if (type == "GeometryCollection" && value.HasMember("geometries") && value["geometries"].IsArray()) {
        for (const auto& geometry : value["geometries"].GetArray())
            ReadGeometry(geometry, out);
    } else if (type == "FeatureCollection" && value.HasMember("features") && value["features"].IsArray()) {
        for (const auto& feature : value["features"].GetArray())
            ReadGeometry(feature, out);
    } else if (type == "Feature" && value.HasMember("geometry")) {
        ReadGeometry(value["geometry"], out);
    } else if (type == "Polygon" && value.HasMember("coordinates")) {
        add(ReadPolygon(value["coordinates"]));
    } else if (type == "MultiPolygon" && value.HasMember("coordinates") && value["coordinates"].IsArray()) {
        for (const auto& polygon : value["coordinates"].GetArray())
            add(ReadPolygon(polygon));
    }
}

// Where a polygon's boundary crosses a pixel row's centre line: the first
// column whose centre lies east of the crossing.
struct Crossing {
    // Seas take ids 0 to sea count - 1 and lake n takes sea count + n, so the id alone gives the
    // class.
    std::uint32_t Polygon;
    std::int32_t Col;
    bool operator<(const Crossing& other) const
    {
        // Sorting groups a row's crossings by polygon, then west to east within it, which the
        // pairing in RunsOfRow relies on.
        return Polygon != other.Polygon ? Polygon < other.Polygon : Col < other.Col;
    }
};

// A span [Begin, End) of one class in a row.
struct Span {
    std::int32_t Begin;
    std::int32_t End;
    std::uint32_t Class;
};

// A band is 2400 rows, or ten degrees of latitude. Only one band's crossings are held at a time,
// and the world takes 18 bands.
constexpr int BandRows = 10 * MaskPixelsPerDegree;

// Adds the crossings of every edge of the polygons with the centre lines of
// rows first .. first + BandRows - 1 to `rows`.
void CrossingsOfBand(const std::vector<WaterPolygon>& polygons, std::uint32_t firstPolygon, int first,
                     std::vector<std::vector<Crossing>>& rows)
{
    const double top = first;
    const double bottom = first + static_cast<double>(rows.size());
    for (std::size_t p = 0; p < polygons.size(); ++p) {
        const auto id = static_cast<std::uint32_t>(firstPolygon + p);
        for (const Ring& ring : polygons[p].Rings) {
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const LonLat& a = ring[i];
                const LonLat& b = ring[(i + 1) % ring.size()];
                // Latitude maps to pixel rows, 0 at 90 N and 43200 at 90 S, so a point at 45 N
                // lies at y 10800.
                const double ya = (90 - a[1]) * MaskPixelsPerDegree;
                const double yb = (90 - b[1]) * MaskPixelsPerDegree;
                // A horizontal edge never crosses a row's centre line, and skipping it also avoids
                // a division by zero below.
                if (ya == yb)
                    continue;
                const double y0 = std::min(ya, yb);
                const double y1 = std::max(ya, yb);
                // Coarse rejection of edges wholly above or below the band; the exact row range
                // follows.
                if (y1 <= top - 0.5 || y0 >= bottom + 0.5)
                    continue;
                const double xa = (a[0] + 180) * MaskPixelsPerDegree;
                const double xb = (b[0] + 180) * MaskPixelsPerDegree;
                // Rows whose centre r + 0.5 lies in [y0, y1).
                const int r0 = std::max(first, static_cast<int>(std::ceil(y0 - 0.5)));
                const int r1 =
                    std::min(first + static_cast<int>(rows.size()), static_cast<int>(std::ceil(y1 - 0.5)));
                for (int r = r0; r < r1; ++r) {
                    // The edge's x at the row centre, by linear interpolation along the edge.
                    const double x = xa + (r + 0.5 - ya) * (xb - xa) / (yb - ya);
                    // ceil(x - 0.5) is the first column whose centre is at or east of x: x 100.3
                    // gives 100, whose centre is 100.5. The clamp allows MaskCols, meaning past
                    // the last column.
                    const int col = std::clamp(static_cast<int>(std::ceil(x - 0.5)), 0, MaskCols);
                    rows[static_cast<std::size_t>(r - first)].push_back({id, col});
                }
            }
        }
    }
}

// The runs of one row from its crossings: even-odd inside each polygon, then
// sea over lakes over land, and the lowest lake number where lakes overlap.
std::vector<ClassRun> RunsOfRow(std::vector<Crossing>& crossings, std::uint32_t seaCount)
{
    std::sort(crossings.begin(), crossings.end());
    std::vector<Span> spans;
    // Consecutive crossings of one polygon pair up as inside spans, even-odd across all its rings,
    // holes included. When the next crossing belongs to another polygon, the index advances by one
    // only, so pairing restarts at that polygon's first crossing.
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
        if (crossings[i].Polygon != crossings[i + 1].Polygon)
            continue;
        // Two crossings in the same column make an empty span, which is dropped, while the pair is
        // still consumed.
        if (crossings[i].Col < crossings[i + 1].Col) {
            const std::uint32_t polygon = crossings[i].Polygon;
            spans.push_back({crossings[i].Col, crossings[i + 1].Col,
                             polygon < seaCount ? SeaClass : FirstLake + (polygon - seaCount)});
        }
        ++i;
    }
    // Sweep the span ends; between two ends the class is that of the
    // strongest span open there.
    struct Event {
        std::int32_t Col;
        int Change;
        std::uint32_t Class;
    };
    std::vector<Event> events;
    events.reserve(spans.size() * 2);
    for (const Span& span : spans) {
        events.push_back({span.Begin, +1, span.Class});
        events.push_back({span.End, -1, span.Class});
    }
    // Only columns are ordered. All events sharing a column are applied before the next run is
    // emitted, so their order among themselves does not change the result.
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.Col < b.Col; });
    // The lowest open class wins. Land is never inserted, so sea beats every lake, and a lower
    // lake number beats a higher one.
    std::map<std::uint32_t, int> open;  // class -> open spans; SeaClass sorts first
    std::vector<ClassRun> runs;
    // Zero-length pieces are skipped, and a piece of the previous run's class extends that run, so
    // adjacent runs never share a class.
    auto extend = [&runs](std::uint32_t length, std::uint32_t cls) {
        if (length == 0)
            return;
        if (!runs.empty() && runs.back().Class == cls)
            runs.back().Length += length;
        else
            runs.push_back({length, cls});
    };
    std::int32_t at = 0;
    for (std::size_t i = 0; i < events.size();) {
        const std::int32_t col = events[i].Col;
        // Example: a sea span [10, 50) and a lake 0 span [30, 80) give land 10, sea 40, class 2
        // for 30, then land to the row end.
        extend(static_cast<std::uint32_t>(col - at), open.empty() ? LandClass : open.begin()->first);
        at = col;
        for (; i < events.size() && events[i].Col == col; ++i) {
            int& count = open[events[i].Class];
            count += events[i].Change;
            if (count == 0)
                open.erase(events[i].Class);
        }
    }
    // Whatever follows the last event is land. Because columns never exceed MaskCols, every row's
    // runs sum to MaskCols.
    extend(static_cast<std::uint32_t>(MaskCols - at), LandClass);
    return runs;
}

void PutWord32(std::string& out, std::uint32_t value)
{
    // Little-endian: the low byte is written first.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutVarint(std::string& out, std::uint32_t value)
{
    // LEB128 stores seven bits per byte, low group first, with the high bit set on all bytes but
    // the last; 300 becomes 0xAC 0x02.
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

// The relief grid bilinearly at a point.
double EtopoHeight(std::string_view grid, double lon, double lat)
{
    auto at = [&grid](int row, int col) {
        // Columns wrap around the globe, negative ones included, and rows clamp at the grid's
        // edges. Each cell is a signed 16-bit value, low byte first, stored row-major.
        col = ((col % EtopoColumns) + EtopoColumns) % EtopoColumns;
        row = std::clamp(row, 0, EtopoRows - 1);
        const std::size_t i =
            2 * (static_cast<std::size_t>(row) * EtopoColumns + static_cast<std::size_t>(col));
        return static_cast<double>(static_cast<std::int16_t>(static_cast<std::uint8_t>(grid[i]) |
                                                             (static_cast<std::uint8_t>(grid[i + 1]) << 8)));
    };
    // There are 12 cells per degree, with row 0 at latitude -90 and column 0 at longitude 0.
    // Western longitudes therefore give negative columns, which the wrap above brings in from the
    // east.
    const double y = (lat + 90) * 12;
    const double x = lon * 12;
    const double y0 = std::floor(y);
    const double x0 = std::floor(x);
    const double fy = y - y0;
    const double fx = x - x0;
    const int r = static_cast<int>(y0);
    const int c = static_cast<int>(x0);
    // Bilinear weights: with fx 0.25 and fy 0, the result is 0.75 of the cell at c plus 0.25 of
    // the cell at c + 1.
    return (at(r, c) * (1 - fx) + at(r, c + 1) * fx) * (1 - fy) +
           (at(r + 1, c) * (1 - fx) + at(r + 1, c + 1) * fx) * fy;
}

}  // namespace

std::vector<WaterPolygon> ReadWaterPolygons(std::string_view json)
{
    rapidjson::Document document;
    document.Parse(json.data(), json.size());
    if (document.HasParseError())
        throw std::runtime_error(std::string("not GeoJSON: ") +
                                 rapidjson::GetParseError_En(document.GetParseError()));
    std::vector<WaterPolygon> polygons;
    // Starting at the root accepts any supported top-level type; other types yield no polygons
    // rather than an error.
    ReadGeometry(document, polygons);
    return polygons;
}

WaterRuns RasteriseWater(const std::vector<WaterPolygon>& seas, const std::vector<WaterPolygon>& lakes)
{
    WaterRuns result;
    result.Rows.resize(MaskRows);
    const auto seaCount = static_cast<std::uint32_t>(seas.size());
    // Bands keep crossing memory to one band; the last band is shorter when the rows do not divide
    // evenly.
    for (int first = 0; first < MaskRows; first += BandRows) {
        std::vector<std::vector<Crossing>> band(
            static_cast<std::size_t>(std::min(BandRows, MaskRows - first)));
        CrossingsOfBand(seas, 0, first, band);
        // Lakes are offset by the sea count, so their ids follow those of the seas.
        CrossingsOfBand(lakes, seaCount, first, band);
        for (std::size_t r = 0; r < band.size(); ++r)
            result.Rows[first + r] = RunsOfRow(band[r], seaCount);
    }
    // Every lake gets level 1 here; LakeLevels computes heights from a relief grid separately.
    result.LakeLevels.assign(lakes.size(), 1);
    return result;
}

std::vector<std::int16_t> LakeLevels(const std::vector<WaterPolygon>& lakes, std::string_view etopoGrid)
{
    // Two bytes per cell, so any other length means a different layout.
    if (etopoGrid.size() != static_cast<std::size_t>(EtopoRows) * EtopoColumns * 2)
        throw std::runtime_error("the relief grid has the wrong size");
    std::vector<std::int16_t> levels;
    levels.reserve(lakes.size());
    std::vector<double> heights;
    for (const WaterPolygon& lake : lakes) {
        heights.clear();
        for (const LonLat& point : lake.Rings.front())
            heights.push_back(EtopoHeight(etopoGrid, point[0], point[1]));
        // nth_element puts the median at size / 2 without a full sort. For an even count that is
        // the upper middle, so heights 5, 7, 9 and 100 give 9.
        auto middle = heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2);
        std::nth_element(heights.begin(), middle, heights.end());
        // The level is clamped to 1..9000 m. lround returns long, so the bounds are long as well.
        levels.push_back(static_cast<std::int16_t>(std::clamp(std::lround(*middle), 1L, 9000L)));
    }
    return levels;
}

std::string WaterMaskBytes(const WaterRuns& runs)
{
    std::string data;
    std::vector<std::uint32_t> offsets;
    offsets.reserve(runs.Rows.size() + 1);
    for (const auto& row : runs.Rows) {
        // Offsets count from the start of the row data, not of the file. The extra final offset is
        // the total length, so row i occupies offsets[i] up to offsets[i + 1].
        offsets.push_back(static_cast<std::uint32_t>(data.size()));
        for (const ClassRun& run : row) {
            PutVarint(data, run.Length);
            PutVarint(data, run.Class);
        }
    }
    offsets.push_back(static_cast<std::uint32_t>(data.size()));

    // The header is 16 bytes, followed by 2 bytes per lake and 4 per row plus 4, before the row
    // data begins.
    std::string out = "VWM1";
    PutWord32(out, static_cast<std::uint32_t>(runs.Rows.size()));
    PutWord32(out, MaskCols);
    PutWord32(out, static_cast<std::uint32_t>(runs.LakeLevels.size()));
    for (const std::int16_t level : runs.LakeLevels) {
        // Each level is written as two's complement, low byte first.
        out.push_back(static_cast<char>(level & 0xFF));
        out.push_back(static_cast<char>((level >> 8) & 0xFF));
    }
    for (const std::uint32_t offset : offsets)
        PutWord32(out, offset);
    out += data;
    return out;
}

}  // namespace databuild
