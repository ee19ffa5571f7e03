#include "windows/map_marks.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <bit>
#include <cmath>

#include "engine/shown_layer.h"
#include "windows/map_geometry.h"

namespace windows {
namespace {

class Fnv {
public:
    void Add(std::uint64_t value)
    {
        for (int i = 0; i < 8; ++i) {
            hash_ ^= (value >> (8 * i)) & 0xFF;
            hash_ *= 0x100000001B3ULL;
        }
    }
    void Add(double value) { Add(std::bit_cast<std::uint64_t>(value)); }
    void Add(const void* p) { Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p))); }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xCBF29CE484222325ULL;
};

// Colour values are laid out 0x00BBGGRR.
QColor ColourOf(std::uint32_t value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// A 3 x 3 spot in the point's colour inside a black frame, so that it shows
// on sea, land and ice alike.
void DrawSpot(QPainter& painter, const QImage& world, const engine::WayPoint& point)
{
    const MapPixel p = ImagePixelOf(point.Lat, point.Lon, world.width(), world.height());
    painter.fillRect(p.u - 2, p.v - 2, 5, 5, Qt::black);
    painter.fillRect(p.u - 1, p.v - 1, 3, 3, ColourOf(point.Colour));
}

// The line through the points of a route or track, one pixel wide, each
// stretch in the colour of the point it leads to. A stretch that crosses the
// 180th meridian is not drawn across the whole map.
void DrawLine(QPainter& painter, const QImage& world, const engine::ItemGroup& group)
{
    const auto& points = group.Points;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const engine::WayPoint& a = *points[i - 1];
        const engine::WayPoint& b = *points[i];
        if (std::fabs(a.Lon - b.Lon) > 180)
            continue;
        const MapPixel pa = ImagePixelOf(a.Lat, a.Lon, world.width(), world.height());
        const MapPixel pb = ImagePixelOf(b.Lat, b.Lon, world.width(), world.height());
        painter.setPen(ColourOf(b.Colour));
        if (pa == pb)
            painter.drawPoint(pa.u, pa.v);
        else
            painter.drawLine(pa.u, pa.v, pb.u, pb.v);
    }
}

}  // namespace

std::uint64_t ItemMarksSignature(const engine::ShownLayer& shown)
{
    Fnv fnv;
    fnv.Add(static_cast<std::uint64_t>(shown.Points().size()));
    for (const auto& point : shown.Points()) {
        fnv.Add(point.get());
        fnv.Add(static_cast<std::uint64_t>(point->Visible) << 32 | point->Colour);
        fnv.Add(point->Lat);
        fnv.Add(point->Lon);
    }
    fnv.Add(static_cast<std::uint64_t>(shown.Lines().size()));
    for (const auto& group : shown.Lines()) {
        fnv.Add(group.get());
        fnv.Add(group->Source.get());
        fnv.Add(static_cast<std::uint64_t>(group->Points.size()));
        if (!group->Points.empty()) {
            fnv.Add(group->Points.front()->Lat);
            fnv.Add(group->Points.back()->Lon);
        }
    }
    return fnv.Value();
}

void DrawItemMarks(QImage& world, const engine::ShownLayer& shown)
{
    if (world.isNull())
        return;
    QPainter painter(&world);
    for (const auto& group : shown.Lines())
        DrawLine(painter, world, *group);
    for (const auto& group : shown.Lines()) {
        if (group->Points.empty())
            continue;
        DrawSpot(painter, world, *group->Points.front());
        DrawSpot(painter, world, *group->Points.back());
    }
    for (const auto& point : shown.Points())
        if (point->Visible)
            DrawSpot(painter, world, *point);
}

}  // namespace windows
