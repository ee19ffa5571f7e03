#pragma once
// Keyhole Markup Language files (".kml") and KMZ archives (".kmz"):
// documents, folders and placemarks; point placemarks become waypoints,
// line strings routes of their vertices, recorded tracks (gx:Track, or Track
// in KML 2.3) tracks with a segment per stretch between pauses; overlays and
// placemarks without a point, line string or track become items without
// position.
#include <string>
#include <string_view>

#include "geodoc/geo_document.h"

namespace formats {

// 1 read (also when nothing was found); 0 neither ".kml" nor ".kmz", or an
// empty text; -1 no path or no such file; -2 the XML cannot be parsed; -3
// the root is not "kml"; -21 to -27 KMZ container failures; -40 to -50
// encoding failures; -51 the document cannot be streamed and is too large to
// hold whole within the memory budget (formats/read_budget.h), or a KMZ's
// document is too large to inflate within it. Throws XmlTextError when a
// text element read holds anything but one text, and the description
// converter's error on an invalid character reference.
geodoc::ReaderResult ReadKmlFile(const std::string& path, geodoc::ReadTarget& target);

// How the document is parsed. Normally it is streamed in batches (a large
// file never exists as one DOM) and parsed whole only when the stream meets
// something it does not handle plainly. The other two ways exist for tests
// and the fuzzer, which check that both give the same result; StreamOnly
// returns -2 where the normal reading would parse the whole document.
enum class KmlParsing { Auto, WholeDocument, StreamOnly };
geodoc::ReaderResult ReadKmlFile(const std::string& path, geodoc::ReadTarget& target, KmlParsing parsing);

// Blanks removed; Lon before the first comma; without a second comma Lat is
// the rest and Alt "0"; else Lat up to the second comma and Alt the rest with
// every comma removed. No comma: all three empty. `altGiven`, when given, is
// set to whether the tuple had an altitude and left alone when it had none.
geodoc::Coord SplitCoordinateTuple(std::string_view text, bool* altGiven = nullptr);

// Takes one "lon,lat[,alt]" tuple from the front of a normalised coordinate
// list (see NormalizeCoordinateList) and removes it from `text`. `altGiven`,
// when given, is set when the tuple has an altitude.
geodoc::Coord TakeCoordinateTuple(std::string_view& text, bool* altGiven = nullptr);

// A LineString's coordinate text made ready for TakeCoordinateTuple: line
// breaks and tabs as blanks, blank runs collapsed, blanks beside commas
// dropped, and after a blank only a digit or "-" may start.
std::string NormalizeCoordinateList(std::string_view text);

}  // namespace formats
