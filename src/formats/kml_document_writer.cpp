// KML 2.2 from a document outline: the document's name on the Document,
// groups and folders as Folders (nested documents as Documents), waypoints
// as point placemarks, routes and tracks as placemarks with a LineString
// (MultiGeometry for several segments) or, when their points have times, a
// gx:Track per segment (gx:MultiTrack for several); routes with times too,
// so that the times are kept.
#include <utility>
#include <vector>

#include "formats/kml_writer.h"
#include "formats/writer_outline.h"

namespace formats {
namespace {

using geodoc::DocumentOutline;
using geodoc::ElementName;
using geodoc::GeoItem;

KmlFeature FeatureOf(const GeoItem* item)
{
    if (!item)
        return {};
    // "noname" is what the reader gives a feature without name.
    const std::string_view name = item->Name.view() == "noname" ? std::string_view() : item->Name.view();
    return {name, item->Description.view(), item->Time};
}

KmlPosition PositionOf(const GeoItem& point)
{
    return {point.Coord.Lat.view(), point.Coord.Lon.view(), point.Coord.Alt.view()};
}

class KmlDocumentWriter {
public:
    KmlDocumentWriter(const DocumentOutline& outline, std::ostream& out)
        : outline_(outline), output_(out), kml_(output_.Text())
    {
    }

    void Write(OutlineIndex start)
    {
        kml_.BeginDocument(FeatureOf(outline_.Item(0)));
        const ElementName name = outline_.Name(start);
        if (IsPointElement(name)) {
            if (const GeoItem* point = WritablePoint(outline_, start))
                PointPlacemark(*point);
        } else if (name == ElementName::trkseg) {
            LinePlacemark(SegmentAsTrack(outline_, start));
        } else if (start == 0) {
            Walk(1, outline_.End(0));
        } else {
            Walk(start, outline_.End(start));
        }
        kml_.EndDocument();
        output_.Flush();
    }

private:
    // The elements from `first` to `last` and everything below them, in
    // document order. Containers are closed as the walk passes their end,
    // without recursion: their nesting depth is the file's.
    void Walk(OutlineIndex first, OutlineIndex last)
    {
        std::vector<std::pair<OutlineIndex, bool>> open;  // end, written as a Document
        for (OutlineIndex e = first; e < last;) {
            while (!open.empty() && open.back().first <= e) {
                kml_.EndFolder(open.back().second);
                open.pop_back();
            }
            const ElementName name = outline_.Name(e);
            const GeoItem* item = outline_.Item(e);
            if (IsContainerElement(name)) {
                // A container without item is no feature: its content is
                // written where it stands.
                if (item) {
                    kml_.BeginFolder(FeatureOf(item), name == ElementName::document);
                    open.emplace_back(outline_.End(e), name == ElementName::document);
                }
                ++e;
                continue;
            }
            if (IsPointElement(name)) {
                if (const GeoItem* point = WritablePoint(outline_, e))
                    PointPlacemark(*point);
            } else if (name == ElementName::rte || name == ElementName::trk || name == ElementName::trkseg) {
                LinePlacemark({item, e});
            } else if (name == ElementName::ukn && item) {
                kml_.BeginPlacemark(FeatureOf(item));
                kml_.EndPlacemark();
            }
            e = outline_.End(e);
            output_.Drain();
        }
        for (; !open.empty(); open.pop_back())
            kml_.EndFolder(open.back().second);
    }

    void PointPlacemark(const GeoItem& point)
    {
        kml_.BeginPlacemark(FeatureOf(&point));
        kml_.Point(PositionOf(point), HasAltitudeText(point));
        kml_.EndPlacemark();
    }

    void LinePlacemark(const LineToWrite& line)
    {
        // A line without points is a placemark without geometry: KML has no
        // empty LineString (readers take one for a point at 0,0 or refuse it).
        kml_.BeginPlacemark(FeatureOf(line.item));
        const bool absolute = LineHasAltitudes(outline_, line);
        const std::size_t filled = FilledSegments(outline_, line);
        const bool timed = LineHasTimes(outline_, line);
        if (filled > 1)
            kml_.BeginMulti(timed);
        ForEachFilledSegment(line, [&](OutlineIndex segment) {
            if (timed)
                Track(segment, absolute);
            else
                LineString(segment, absolute);
        });
        if (filled > 1)
            kml_.EndMulti(timed);
        kml_.EndPlacemark();
    }

    void Track(OutlineIndex segment, bool absolute)
    {
        kml_.BeginTrack(absolute);
        ForEachPoint(outline_, segment, [&](const GeoItem& point) {
            kml_.When(point.Time);
            output_.Drain();
        });
        ForEachPoint(outline_, segment, [&](const GeoItem& point) {
            kml_.TrackCoord(PositionOf(point));
            output_.Drain();
        });
        kml_.EndTrack();
    }

    void LineString(OutlineIndex segment, bool absolute)
    {
        kml_.BeginLineString(absolute);
        ForEachPoint(outline_, segment, [&](const GeoItem& point) {
            kml_.Coordinate(PositionOf(point));
            output_.Drain();
        });
        kml_.EndLineString();
    }

    // Segments without a written point give no geometry: an empty
    // gx:Track or LineString is not one.
    template <typename Visit>
    void ForEachFilledSegment(const LineToWrite& line, Visit&& visit)
    {
        ForEachSegment(outline_, line, [&](OutlineIndex segment) {
            if (FilledSegments(outline_, {line.item, segment}) > 0)
                visit(segment);
        });
    }

    const DocumentOutline& outline_;
    BlockOutput output_;
    KmlWriter kml_;
};

}  // namespace

void WriteKmlDocument(const DocumentOutline& outline, OutlineIndex start, std::ostream& out)
{
    KmlDocumentWriter(outline, out).Write(start);
}

}  // namespace formats
