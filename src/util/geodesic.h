#pragma once
// Distances on the WGS 84 ellipsoid (Vincenty's inverse method).
namespace util {

// A position made ready for distances: its reduced latitude is worked out
// once, so a line of n points costs n of them rather than 2n.
struct EllipsoidPoint {
    double Lat = 0;  // radians
    double Lon = 0;
    double SinU = 0;  // sine and cosine of the reduced latitude
    double CosU = 1;
    double SinPhi = 0;  // sine and cosine of the latitude
    double CosPhi = 1;
};

// Latitude and longitude in degrees.
EllipsoidPoint MakeEllipsoidPoint(double lat, double lon);

// The length in metres of the shortest path on the ellipsoid between two
// points (the geodesic), accurate to a fraction of a millimetre. Lines
// shorter than about 600 m, the steps of most tracks, are measured on the
// plane that touches the ellipsoid between their ends. For nearly
// antipodal points, where the iteration does not settle, the great-circle
// distance on a sphere of the ellipsoid's mean radius stands in (off by at
// most about 0.5 %).
double EllipsoidDistance(const EllipsoidPoint& a, const EllipsoidPoint& b);

// The same from degrees.
double EllipsoidDistance(double lat1, double lon1, double lat2, double lon2);

}  // namespace util
