#pragma once
// Latitudes and longitudes as text, angle normalisation and small geodesy
// helpers. Coordinates are decimal degrees, north and east positive. Texts are
// UTF-8 and always use "." as decimal mark, whatever the locale.
#include <optional>
#include <string>
#include <string_view>

namespace util {

// Which axis a coordinate text without a hemisphere letter belongs to.
enum class CoordKind { Latitude, Longitude };

struct ParsedCoordinate {
    double degrees = 0;  // rounded to five decimals; equals `text` read back
    std::string text;    // the value in FormatDecimal5 form, e.g. "-40.51"
};

struct LatLon {
    double lat = 0;
    double lon = 0;
};

// Reads a typed coordinate: decimal degrees ("40.5", "40,5", "-3.25") or
// degrees, minutes and seconds separated by anything that is not a digit
// ("40°30'36\" S", "40:30:36", "N 40 30"). The first of the letters N, S, E,
// W or O (west) anywhere in the text is the hemisphere and decides the axis,
// overriding `kind`, and wins over a sign. A minus sign on the degrees applies
// to the minutes and seconds as well ("-40 30" is -40.5). Longitudes are
// wrapped into (-180, 180]; a latitude beyond 90 degrees is rejected and one
// of exactly 90 is pulled just inside the pole (see FoldLatitude). Anything
// unreadable gives std::nullopt.
std::optional<ParsedCoordinate> ParseCoordinate(std::string_view text, CoordKind kind);

// "40° 30.0' N", "3° 15.0' W": whole degrees, minutes with one to three
// decimals, hemisphere letter (N or E for zero).
std::string FormatDegMin(CoordKind kind, double degrees);

// Exactly one decimal: 12.34 gives "12.3", 5 gives "5.0".
std::string FormatDecimal1(double value);

// One to five decimals: 40 gives "40.0", 40.123456 gives "40.12346".
std::string FormatDecimal5(double value);

// Every comma turned into a point, so either mark reads as the decimal mark.
std::string NormaliseDecimalMark(std::string_view text);

// Angle into 0..360: -10 gives 350, 360 gives 0, -360 gives 360.
double WrapAngle360(double degrees);

// Longitude into (-180, 180]: 190 gives -170, -180 gives 180.
double WrapLongitude(double degrees);

// A latitude of magnitude below 90 unchanged; anything at or beyond a pole
// becomes ±89.99999, the nearest five-decimal latitude that stays in the
// cell grid.
double FoldLatitude(double degrees);

// The integer part, truncated toward zero; NaN gives 0 and values beyond the
// range of int give its nearest limit.
int TruncToInt(double value);

// The eight-point compass name of a heading: "N", "NE", "E", ... "NW".
std::string CompassPointOf(double headingDegrees);

// Great-circle distance in metres on a sphere of the WGS 84 equatorial radius.
double SurfaceDistance(double lat1, double lon1, double lat2, double lon2);

// Straight-line distance in metres: the surface distance combined with the
// height difference when that exceeds 1 metre.
double SlantDistance(double lat1, double lon1, double alt1, double lat2, double lon2, double alt2);

// Where the view starts before any position has been reached: near the
// built-in sample waypoints around Taapaca, northern Chile.
LatLon DefaultPosition();

}  // namespace util
