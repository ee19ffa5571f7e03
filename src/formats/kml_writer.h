#pragma once
// KML 2.2 written piece by piece into a text that its owner drains as it
// likes: the document writer passes blocks on to a stream, the track
// recorder appends points to a recording as they come. The writer keeps no
// state of its own: the caller opens and closes the elements in order, and
// can complete a text cut after a coordinate (the recorder's recovery file)
// with a fresh writer.
//
// Texts are escaped (names as XML text, descriptions as HTML); coordinates
// and altitudes are written as their texts when they are plain decimals,
// else as the number normalised (formats/xml_escape.h).
#include <string>
#include <string_view>

#include "geodoc/geo_item.h"

namespace formats {

// What Documents, Folders and Placemarks carry besides their content.
struct KmlFeature {
    std::string_view name;
    std::string_view description;  // plain text, may hold CR LF
    geodoc::GeoTime time;          // a TimeStamp when valid
};

// A position as texts; an altitude that is no number is written as 0.
struct KmlPosition {
    std::string_view lat;
    std::string_view lon;
    std::string_view alt;
};

class KmlWriter {
public:
    explicit KmlWriter(std::string& out) : out_(out) {}

    // The XML declaration, the kml root (KML 2.2 and Google's gx
    // namespaces) and the Document with the feature's texts; a Snippet when
    // `snippet` is not empty; `open`: shown unfolded in a viewer's list.
    void BeginDocument(const KmlFeature& feature, std::string_view snippet = {}, bool open = false);
    void EndDocument();

    // A Folder, or a Document nested in the document.
    void BeginFolder(const KmlFeature& feature, bool asDocument = false);
    void EndFolder(bool asDocument = false);

    // Geometries go between these; none makes a placemark without position.
    void BeginPlacemark(const KmlFeature& feature);
    void EndPlacemark();

    // `absolute`: the altitudes count (else KML's default, on the ground).
    void Point(const KmlPosition& position, bool absolute);

    // Several LineStrings (MultiGeometry) or gx:Tracks (gx:MultiTrack) in
    // one placemark.
    void BeginMulti(bool tracks);
    void EndMulti(bool tracks);

    // A LineString; the coordinates follow one tuple a line.
    void BeginLineString(bool absolute);
    void Coordinate(const KmlPosition& position);
    void EndLineString();

    // A gx:Track: all its times first, then its positions in the same
    // order. A point without time gets an empty "when", so that the times
    // stay paired with their positions.
    void BeginTrack(bool absolute);
    void When(const geodoc::GeoTime& time);
    void TrackCoord(const KmlPosition& position);
    void EndTrack();

private:
    void FeatureTexts(const KmlFeature& feature);
    void AltitudeMode(bool absolute);
    void Tuple(const KmlPosition& position, char separator);

    std::string& out_;
};

}  // namespace formats
