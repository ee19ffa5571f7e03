#include "util/geodesic.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace util {
namespace {

constexpr double RadiansPerDegree = std::numbers::pi / 180;
constexpr double SemiMajor = 6378137.0;
constexpr double Flattening = 1 / 298.257223563;
constexpr double SemiMinor = SemiMajor * (1 - Flattening);
constexpr double MeanRadius = (2 * SemiMajor + SemiMinor) / 3;
// Well below a micrometre on the ground.
constexpr double LambdaTolerance = 1e-12;
// Short and medium lines settle in two to five rounds; only nearly
// antipodal ones take many or never settle.
constexpr int MostRounds = 100;
// Below this many radians (6 km on the ground) the short series of the sine,
// cosine and arc tangent below are exact to the last bit: the first term
// left out is below 1e-20 of the result. Track points are mostly that close,
// and the library functions are the dearest part of a distance.
constexpr double SeriesBelow = 1e-3;
// Lines spanning less than this many radians of latitude and of longitude
// (about 640 m) are measured on the tangent plane at their middle, with the
// ellipsoid's radii of curvature there: the plane differs from the surface
// by a part in 10^8 of the length (a few micrometres), and the measure
// costs one square root where the iteration costs several sines and arc
// tangents.
constexpr double PlaneBelow = 1e-4;
constexpr double EccentricitySq = Flattening * (2 - Flattening);

// Longitude difference into [-pi, pi].
double WrapRadians(double angle)
{
    constexpr double pi = std::numbers::pi;
    if (angle > pi)
        angle -= 2 * pi;
    else if (angle < -pi)
        angle += 2 * pi;
    return angle;
}

void SineCosine(double angle, double& sine, double& cosine)
{
    if (std::fabs(angle) >= SeriesBelow) {
        sine = std::sin(angle);
        cosine = std::cos(angle);
        return;
    }
    const double a2 = angle * angle;
    sine = angle * (1 - a2 / 6 * (1 - a2 / 20));
    cosine = 1 - a2 / 2 * (1 - a2 / 12);
}

// atan2(y, x).
double ArcTangent(double y, double x)
{
    if (x <= 0 || std::fabs(y) >= SeriesBelow * x)
        return std::atan2(y, x);
    const double t = y / x;
    const double t2 = t * t;
    return t * (1 - t2 * (1.0 / 3 - t2 / 5));
}

double SphereDistance(const EllipsoidPoint& a, const EllipsoidPoint& b)
{
    // The reduced latitudes are close enough to the geocentric ones here.
    const double c = a.SinU * b.SinU + a.CosU * b.CosU * std::cos(WrapRadians(b.Lon - a.Lon));
    return MeanRadius * std::acos(std::clamp(c, -1.0, 1.0));
}

double PlaneDistance(const EllipsoidPoint& a, const EllipsoidPoint& b, double dLat, double dLon)
{
    // Sine and cosine of the middle latitude from the ends' own: the sum of
    // the two unit vectors points at the middle.
    const double s = a.SinPhi + b.SinPhi;
    const double c = a.CosPhi + b.CosPhi;
    const double r = std::sqrt(s * s + c * c);
    const double sinMid = s / r;
    const double cosMid = c / r;
    const double w = 1 - EccentricitySq * sinMid * sinMid;
    const double primeVertical = SemiMajor / std::sqrt(w);
    const double meridional = primeVertical * (1 - EccentricitySq) / w;
    const double north = meridional * dLat;
    const double east = primeVertical * cosMid * dLon;
    return std::sqrt(north * north + east * east);
}

}  // namespace

EllipsoidPoint MakeEllipsoidPoint(double lat, double lon)
{
    EllipsoidPoint p;
    p.Lat = lat * RadiansPerDegree;
    p.Lon = lon * RadiansPerDegree;
    p.SinPhi = std::sin(p.Lat);
    p.CosPhi = std::cos(p.Lat);
    // tan U = (1 - f) tan(lat), written without the tangent so that the
    // poles need no special case.
    const double y = (1 - Flattening) * p.SinPhi;
    const double x = p.CosPhi;
    const double r = std::sqrt(x * x + y * y);  // never near overflow; hypot is slow
    p.SinU = y / r;
    p.CosU = x / r;
    return p;
}

double EllipsoidDistance(const EllipsoidPoint& a, const EllipsoidPoint& b)
{
    const double L = WrapRadians(b.Lon - a.Lon);
    const double dLat = b.Lat - a.Lat;
    if (std::fabs(dLat) < PlaneBelow && std::fabs(L) < PlaneBelow)
        return PlaneDistance(a, b, dLat, L);
    const double sinU1sinU2 = a.SinU * b.SinU;
    const double cosU1cosU2 = a.CosU * b.CosU;
    const double cosU1sinU2 = a.CosU * b.SinU;
    const double sinU1cosU2 = a.SinU * b.CosU;
    double lambda = L;
    double sinSigma = 0, cosSigma = 0, sigma = 0, cosSqAlpha = 0, cos2SigmaM = 0;
    bool settled = false;
    for (int round = 0; round < MostRounds; ++round) {
        double sinLambda = 0, cosLambda = 0;
        SineCosine(lambda, sinLambda, cosLambda);
        const double p = b.CosU * sinLambda;
        const double q = cosU1sinU2 - sinU1cosU2 * cosLambda;
        sinSigma = std::sqrt(p * p + q * q);
        if (sinSigma == 0)
            return 0;  // the same point
        cosSigma = sinU1sinU2 + cosU1cosU2 * cosLambda;
        sigma = ArcTangent(sinSigma, cosSigma);
        const double sinAlpha = cosU1cosU2 * sinLambda / sinSigma;
        cosSqAlpha = 1 - sinAlpha * sinAlpha;
        // On the equator cos²α is 0 and the term does not matter.
        cos2SigmaM = cosSqAlpha != 0 ? cosSigma - 2 * sinU1sinU2 / cosSqAlpha : 0;
        const double C = Flattening / 16 * cosSqAlpha * (4 + Flattening * (4 - 3 * cosSqAlpha));
        const double previous = lambda;
        lambda =
            L + (1 - C) * Flattening * sinAlpha *
                    (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
        if (std::fabs(lambda - previous) < LambdaTolerance) {
            settled = true;
            break;
        }
    }
    if (!settled || std::fabs(lambda) > std::numbers::pi)
        return SphereDistance(a, b);
    constexpr double SecondEccentricitySq =
        (SemiMajor * SemiMajor - SemiMinor * SemiMinor) / (SemiMinor * SemiMinor);
    const double uSq = cosSqAlpha * SecondEccentricitySq;
    const double A = 1 + uSq / 16384 * (4096 + uSq * (-768 + uSq * (320 - 175 * uSq)));
    const double B = uSq / 1024 * (256 + uSq * (-128 + uSq * (74 - 47 * uSq)));
    const double c2 = cos2SigmaM * cos2SigmaM;
    const double deltaSigma =
        B * sinSigma *
        (cos2SigmaM + B / 4 *
                          (cosSigma * (-1 + 2 * c2) -
                           B / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma) * (-3 + 4 * c2)));
    return SemiMinor * A * (sigma - deltaSigma);
}

double EllipsoidDistance(double lat1, double lon1, double lat2, double lon2)
{
    return EllipsoidDistance(MakeEllipsoidPoint(lat1, lon1), MakeEllipsoidPoint(lat2, lon2));
}

}  // namespace util
