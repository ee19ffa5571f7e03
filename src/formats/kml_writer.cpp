/*
 * Builds KML 2.2 text by appending to the writer's one piece of state, the string out_. The caller
 * must pair and nest the Begin and End calls in order: BeginDocument first, then folders,
 * placemarks and their geometry, and EndDocument last. Nothing here checks that nesting. Point,
 * line string and track calls write geometry inside a placemark, and BeginMulti groups several of
 * them.
 */
#include "formats/kml_writer.h"

#include "formats/xml_escape.h"
#include "geodoc/geo_time.h"

namespace formats {

// Name and description are written only when non-empty; the time always goes through AppendUtcTime
// between the TimeStamp tags.
void KmlWriter::FeatureTexts(const KmlFeature& feature)
{
    if (!feature.name.empty()) {
        AppendXmlElement(out_, "name", feature.name);
        out_ += '\n';
    }
    if (!feature.description.empty()) {
        out_ += "<description>";
        AppendHtmlDescription(out_, feature.description);
        out_ += "</description>\n";
    }
    AppendUtcTime(out_, "<TimeStamp><when>", feature.time, "</when></TimeStamp>\n");
}

void KmlWriter::BeginDocument(const KmlFeature& feature, std::string_view snippet, bool open)
{
    out_ +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\" xmlns:gx=\"http://www.google.com/kml/ext/2.2\">\n"
        "<Document>\n";
    if (!feature.name.empty()) {
        AppendXmlElement(out_, "name", feature.name);
        out_ += '\n';
    }
    if (open)
        out_ += "<open>1</open>\n";
    // Snippet comes before the description in a feature.
    if (!snippet.empty()) {
        out_ += "<Snippet maxLines=\"2\">";
        AppendXmlText(out_, snippet);
        out_ += "</Snippet>\n";
    }
    // The name is passed empty because it was already written ahead of open and Snippet, so only
    // the description and time are added here.
    FeatureTexts({{}, feature.description, feature.time});
}

void KmlWriter::EndDocument()
{
    out_ += "</Document>\n</kml>\n";
}

void KmlWriter::BeginFolder(const KmlFeature& feature, bool asDocument)
{
    out_ += asDocument ? "<Document>\n" : "<Folder>\n";
    FeatureTexts(feature);
}

void KmlWriter::EndFolder(bool asDocument)
{
    out_ += asDocument ? "</Document>\n" : "</Folder>\n";
}

void KmlWriter::BeginPlacemark(const KmlFeature& feature)
{
    out_ += "<Placemark>\n";
    FeatureTexts(feature);
}

void KmlWriter::EndPlacemark()
{
    out_ += "</Placemark>\n";
}

// Only absolute is written; otherwise the element is left out and readers use KML's default,
// clampToGround.
void KmlWriter::AltitudeMode(bool absolute)
{
    if (absolute)
        out_ += "<altitudeMode>absolute</altitudeMode>\n";
}

// When AppendDecimal returns false for the altitude, "0" stands in for it: lon 8.5, lat 47.1 gives
// "8.5,47.1,0".
void KmlWriter::Tuple(const KmlPosition& position, char separator)
{
    AppendDecimal(out_, position.lon);
    out_ += separator;
    AppendDecimal(out_, position.lat);
    out_ += separator;
    if (!AppendDecimal(out_, position.alt))
        out_ += '0';
}

void KmlWriter::Point(const KmlPosition& position, bool absolute)
{
    out_ += "<Point>\n";
    AltitudeMode(absolute);
    out_ += "<coordinates>";
    Tuple(position, ',');
    out_ += "</coordinates>\n</Point>\n";
}

void KmlWriter::BeginMulti(bool tracks)
{
    out_ += tracks ? "<gx:MultiTrack>\n" : "<MultiGeometry>\n";
}

void KmlWriter::EndMulti(bool tracks)
{
    out_ += tracks ? "</gx:MultiTrack>\n" : "</MultiGeometry>\n";
}

void KmlWriter::BeginLineString(bool absolute)
{
    out_ += "<LineString>\n";
    AltitudeMode(absolute);
    out_ += "<coordinates>";
}

// One tuple per line; the line break separates tuples within coordinates.
void KmlWriter::Coordinate(const KmlPosition& position)
{
    Tuple(position, ',');
    out_ += '\n';
}

void KmlWriter::EndLineString()
{
    out_ += "</coordinates>\n</LineString>\n";
}

void KmlWriter::BeginTrack(bool absolute)
{
    out_ += "<gx:Track>\n";
    AltitudeMode(absolute);
}

// buffer holds the formatted text, which is appended before buffer goes out of scope.
void KmlWriter::When(const geodoc::GeoTime& time)
{
    geodoc::IsoTimeText buffer;
    out_ += "<when>";
    out_ += geodoc::FormatUtcIsoTime(time, buffer);
    out_ += "</when>\n";
}

// gx:coord separates lon, lat and alt with blanks instead of commas.
void KmlWriter::TrackCoord(const KmlPosition& position)
{
    out_ += "<gx:coord>";
    Tuple(position, ' ');
    out_ += "</gx:coord>\n";
}

void KmlWriter::EndTrack()
{
    out_ += "</gx:Track>\n";
}

}  // namespace formats
