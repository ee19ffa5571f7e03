// GPX 1.1 from a document outline. GPX has no folders: waypoints, routes
// and tracks are collected from the whole outline in document order, in
// the order the schema wants them (every wpt, then every rte, then every
// trk), one pass over the outline each.
#include "formats/writer_outline.h"
#include "formats/xml_escape.h"

namespace formats {
namespace {

using geodoc::DocumentOutline;
using geodoc::ElementName;
using geodoc::GeoItem;

// Writes one GPX 1.1 file into the text buffer of `output_`, and `Write` must be called once. It
// writes the header, the selected content and the closing tag, and then flushes.
class GpxWriter {
public:
    GpxWriter(const DocumentOutline& outline, std::ostream& out) : outline_(outline), output_(out) {}

    // `start` picks what is written. A point element gives a single wpt. A track segment gives a
    // track holding only that segment. Anything else is scanned over the range from `start` to
    // `End(start)`, with one pass for each kind.
    void Write(OutlineIndex start)
    {
        Head();
        const ElementName name = outline_.Name(start);
        if (IsPointElement(name)) {
            if (const GeoItem* point = WritablePoint(outline_, start))
                Point("wpt", *point, false);
        } else if (name == ElementName::trkseg) {
            Track(SegmentAsTrack(outline_, start));
        } else {
            // The element itself is no waypoint, route or track when it is
            // the root or a folder, so the passes can include it.
            const OutlineIndex end = outline_.End(start);
            // Each pass visits every element in the range, nested ones included, so waypoints
            // inside folders are still found. Only elements named `wpt` are written here.
            for (OutlineIndex e = start; e < end; ++e)
                if (outline_.Name(e) == ElementName::wpt)
                    if (const GeoItem* point = WritablePoint(outline_, e))
                        Point("wpt", *point, false);
            for (OutlineIndex e = start; e < end; ++e)
                if (outline_.Name(e) == ElementName::rte)
                    Route(e);
            for (OutlineIndex e = start; e < end; ++e)
                if (outline_.Name(e) == ElementName::trk)
                    Track({outline_.Item(e), e});
        }
        out() += "</gpx>\n";
        output_.Flush();
    }

private:
    std::string& out() { return output_.Text(); }

    void Head()
    {
        out() +=
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<gpx version=\"1.1\" creator=\"Veltrano\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
            "http://www.topografix.com/GPX/1/1/gpx.xsd\">\n";
        // Outline item 0 gives the metadata whatever `start` is. When the item is missing, or its
        // name and description are both empty, no metadata element is written.
        const GeoItem* root = outline_.Item(0);
        if (root && (!root->Name.empty() || !root->Description.empty())) {
            out() += "<metadata>";
            Texts(*root, false);
            out() += "</metadata>\n";
        }
    }

    // name and desc, in the schema's order.
    void Texts(const GeoItem& item, bool trackPoint)
    {
        // A name that `IsMadeUpName` reports for this kind of point is left out. For track points
        // this depends on `trackPoint`.
        if (!item.Name.empty() && !IsMadeUpName(item.Name.view(), trackPoint))
            AppendXmlElement(out(), "name", item.Name.view());
        if (!item.Description.empty())
            AppendXmlElement(out(), "desc", item.Description.view());
    }

    void Point(std::string_view tag, const GeoItem& point, bool trackPoint)
    {
        std::string& text = out();
        text += '<';
        text += tag;
        text += " lat=\"";
        AppendDecimal(text, point.Coord.Lat.view());
        text += "\" lon=\"";
        AppendDecimal(text, point.Coord.Lon.view());
        text += "\">";
        // `open` marks the end of the start tag. If nothing is appended after it, the final '>'
        // becomes '/'. For example, `<wpt lat="1" lon="2">` turns into `<wpt lat="1" lon="2"/>`.
        const std::size_t open = text.size();
        if (HasAltitudeText(point)) {
            text += "<ele>";
            // When the altitude cannot be written as a decimal, the text is cut back to `open`.
            // This removes the `<ele>` tag and anything `AppendDecimal` may have added.
            if (AppendDecimal(text, point.Coord.Alt.view()))
                text += "</ele>";
            else
                text.resize(open);
        }
        AppendUtcTime(text, "<time>", point.Time, "</time>");
        Texts(point, trackPoint);
        if (text.size() == open) {
            text.back() = '/';
            text += ">\n";
        } else {
            text += "</";
            text += tag;
            text += ">\n";
        }
        // `Drain` runs after every point, while `Flush` runs only at the end of `Write`.
        output_.Drain();
    }

    void Route(OutlineIndex route)
    {
        out() += "<rte>";
        if (const GeoItem* item = outline_.Item(route))
            Texts(*item, false);
        out() += '\n';
        ForEachPoint(outline_, route, [&](const GeoItem& point) { Point("rtept", point, false); });
        out() += "</rte>\n";
    }

    void Track(const LineToWrite& track)
    {
        out() += "<trk>";
        if (track.item)
            Texts(*track.item, false);
        out() += '\n';
        // Each segment becomes one trkseg. Its points are written as trkpt, with `trackPoint` set
        // for the name check.
        ForEachSegment(outline_, track, [&](OutlineIndex segment) {
            out() += "<trkseg>\n";
            ForEachPoint(outline_, segment, [&](const GeoItem& point) { Point("trkpt", point, true); });
            out() += "</trkseg>\n";
        });
        out() += "</trk>\n";
    }

    // This is a reference, so the outline must outlive the writer.
    const DocumentOutline& outline_;
    // `out()` returns this object's text. Every append goes through it.
    BlockOutput output_;
};

}  // namespace

// A new writer is built for each call, because `Write` emits a complete document.
void WriteGpxDocument(const DocumentOutline& outline, OutlineIndex start, std::ostream& out)
{
    GpxWriter(outline, out).Write(start);
}

}  // namespace formats
