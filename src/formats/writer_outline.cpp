/*
 * Answers the questions the GPX and KML writers ask of a DocumentOutline: which elements are
 * points or containers, which points are written, and whether a route or track has filled
 * segments, times or altitudes. The segment loops visit direct children by stepping from each
 * child to outline.End of it, which skips that child's subtree. Every count and test looks only at
 * points that WritablePoint accepts.
 */
#include "formats/writer_outline.h"

namespace formats {

using geodoc::ElementName;

bool IsPointElement(ElementName name)
{
    return name == ElementName::wpt || name == ElementName::rtewpt || name == ElementName::trkwpt;
}

bool IsContainerElement(ElementName name)
{
    return name == ElementName::document || name == ElementName::waypoints || name == ElementName::routes ||
           name == ElementName::tracks || name == ElementName::fol;
}

const geodoc::GeoItem* WritablePoint(const geodoc::DocumentOutline& outline, OutlineIndex element)
{
    const geodoc::DocumentOutline::Entry& entry = outline.At(element);
    if (entry.dropped || !IsPointElement(entry.name))
        return nullptr;
    return outline.Item(element);
}

bool IsMadeUpName(std::string_view name, bool trackPoint)
{
    if (name == "noname")
        return true;
    constexpr std::string_view Prefix = "Point ";
    // "noname" counts for any point, but "Point 12" only for a track point; "Point " alone or
    // "Point 1a" is kept as a real name.
    if (!trackPoint || !name.starts_with(Prefix) || name.size() == Prefix.size())
        return false;
    for (const char c : name.substr(Prefix.size()))
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool HasAltitudeText(const geodoc::GeoItem& point)
{
    const std::string_view alt = point.Coord.Alt.view();
    // Only the exact text "0" means none, so "0.0" counts as an altitude.
    return !alt.empty() && alt != "0";
}

std::size_t FilledSegments(const geodoc::DocumentOutline& outline, const LineToWrite& line)
{
    std::size_t filled = 0;
    ForEachSegment(outline, line, [&](OutlineIndex segment) {
        bool any = false;
        // The loop stops at the first written point, so a segment counts once; a route is one
        // segment, and a track with no written point gives 0.
        for (OutlineIndex child = segment + 1; child < outline.End(segment) && !any;
             child = outline.End(child))
            any = WritablePoint(outline, child) != nullptr;
        filled += any ? 1 : 0;
    });
    return filled;
}

bool LineHasTimes(const geodoc::DocumentOutline& outline, const LineToWrite& line)
{
    bool any = false;
    ForEachSegment(outline, line, [&](OutlineIndex segment) {
        ForEachPoint(outline, segment, [&](const geodoc::GeoItem& point) { any |= point.Time.Valid != 0; });
    });
    return any;
}

bool LineHasAltitudes(const geodoc::DocumentOutline& outline, const LineToWrite& line)
{
    bool any = false;
    ForEachSegment(outline, line, [&](OutlineIndex segment) {
        ForEachPoint(outline, segment, [&](const geodoc::GeoItem& point) { any |= HasAltitudeText(point); });
    });
    return any;
}

LineToWrite SegmentAsTrack(const geodoc::DocumentOutline& outline, OutlineIndex segment)
{
    const OutlineIndex track = outline.Parent(segment);
    const geodoc::GeoItem* item = track != geodoc::DocumentOutline::None ? outline.Item(track) : nullptr;
    // The element stays the segment, so ForEachSegment visits that segment alone; without a parent
    // track item, the segment's own item supplies the name and time.
    return {item ? item : outline.Item(segment), segment};
}

}  // namespace formats
