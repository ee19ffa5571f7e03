#pragma once
// What the GPX and KML writers share about walking a document outline:
// which points are written, the segments and points of a route or track,
// and the names readers make up.
#include <ostream>
#include <string>
#include <string_view>

#include "geodoc/document_outline.h"

namespace formats {

using OutlineIndex = geodoc::DocumentOutline::Index;

// Collects the output and hands it to the stream in blocks, so that a
// large document is never one text in memory.
class BlockOutput {
public:
    explicit BlockOutput(std::ostream& out) : out_(out) { text_.reserve(2 * Block); }
    BlockOutput(const BlockOutput&) = delete;
    BlockOutput& operator=(const BlockOutput&) = delete;

    std::string& Text() { return text_; }
    // Passes the text on once a block has gathered.
    void Drain()
    {
        if (text_.size() >= Block)
            Flush();
    }
    void Flush()
    {
        out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        text_.clear();
    }

private:
    static constexpr std::size_t Block = 64 * 1024;
    std::ostream& out_;
    std::string text_;
};

bool IsPointElement(geodoc::ElementName name);
bool IsContainerElement(geodoc::ElementName name);

// The item of a point element that is written: null for points dropped as
// invalid and for elements without item.
const geodoc::GeoItem* WritablePoint(const geodoc::DocumentOutline& outline, OutlineIndex element);

// A name a reader gives when the file gives none ("noname"), and for track
// points also their number ("Point 12"): not worth writing.
bool IsMadeUpName(std::string_view name, bool trackPoint);

// An altitude other than the "0" readers store when a file gives none.
bool HasAltitudeText(const geodoc::GeoItem& point);

// A route or a track to write, or one segment of a track written as a
// track of its own.
struct LineToWrite {
    const geodoc::GeoItem* item = nullptr;  // name, description, time
    OutlineIndex element = 0;               // rte, trk or trkseg
};

// Calls `visit(segment)` for each list of points of the line: a route or a
// segment is one, a track has one per segment.
template <typename Visit>
void ForEachSegment(const geodoc::DocumentOutline& outline, const LineToWrite& line, Visit&& visit)
{
    if (outline.Name(line.element) != geodoc::ElementName::trk) {
        visit(line.element);
        return;
    }
    for (OutlineIndex child = line.element + 1; child < outline.End(line.element); child = outline.End(child))
        if (outline.Name(child) == geodoc::ElementName::trkseg)
            visit(child);
}

// Calls `visit(item)` for each written point directly below `segment`.
template <typename Visit>
void ForEachPoint(const geodoc::DocumentOutline& outline, OutlineIndex segment, Visit&& visit)
{
    for (OutlineIndex child = segment + 1; child < outline.End(segment); child = outline.End(child))
        if (const geodoc::GeoItem* point = WritablePoint(outline, child))
            visit(*point);
}

// How many of the line's segments have a written point.
std::size_t FilledSegments(const geodoc::DocumentOutline& outline, const LineToWrite& line);
// Whether any written point of the line has a time.
bool LineHasTimes(const geodoc::DocumentOutline& outline, const LineToWrite& line);
// Whether any written point of the line has an altitude (HasAltitudeText).
bool LineHasAltitudes(const geodoc::DocumentOutline& outline, const LineToWrite& line);

// The line a selected segment is written as: a track of that one segment
// with the name, description and time of the track it belongs to.
LineToWrite SegmentAsTrack(const geodoc::DocumentOutline& outline, OutlineIndex segment);

// The writers. `start` is element 0 for the whole document, else the
// element written with everything below it; a point is written as a
// waypoint, a segment with SegmentAsTrack.
void WriteGpxDocument(const geodoc::DocumentOutline& outline, OutlineIndex start, std::ostream& out);
void WriteKmlDocument(const geodoc::DocumentOutline& outline, OutlineIndex start, std::ostream& out);

}  // namespace formats
