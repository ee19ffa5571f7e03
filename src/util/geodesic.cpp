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

// Below this, the series of the sine, cosine and arc tangent of an angle
// used here are exact to the last bit (the next terms are below 1e-20).
constexpr double SeriesBelow = 1e-3;

// The sine and cosine of `angle`, which is the angle they hold turned by
// `step`. After the first round of the iteration the steps are small, where
// short series replace the dearest part of a round.
void TurnTo(double angle, double step, double& sine, double& cosine)
{
    if (std::fabs(step) >= SeriesBelow) {
        sine = std::sin(angle);
        cosine = std::cos(angle);
        return;
    }
    const double s2 = step * step;
    const double sinStep = step * (1 - s2 / 6 * (1 - s2 / 20));
    const double cosStep = 1 - s2 / 2 * (1 - s2 / 12);
    const double turnedSine = sine * cosStep + cosine * sinStep;
    cosine = cosine * cosStep - sine * sinStep;
    sine = turnedSine;
}

// The angle from direction (cos1, sin1) to direction (cos2, sin2); neither
// needs unit length. Nearly equal directions take a short series.
double AngleBetween(double sin1, double cos1, double sin2, double cos2)
{
    const double y = sin2 * cos1 - cos2 * sin1;
    const double x = cos2 * cos1 + sin2 * sin1;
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

}  // namespace

EllipsoidPoint MakeEllipsoidPoint(double lat, double lon)
{
    EllipsoidPoint p;
    p.Lon = lon * RadiansPerDegree;
    // tan U = (1 - f) tan(lat), written without the tangent so that the
    // poles need no special case.
    const double phi = lat * RadiansPerDegree;
    const double y = (1 - Flattening) * std::sin(phi);
    const double x = std::cos(phi);
    const double r = std::sqrt(x * x + y * y);  // never near overflow; hypot is slow
    p.SinU = y / r;
    p.CosU = x / r;
    return p;
}

double EllipsoidDistance(const EllipsoidPoint& a, const EllipsoidPoint& b)
{
    const double L = WrapRadians(b.Lon - a.Lon);
    const double sinU1sinU2 = a.SinU * b.SinU;
    const double cosU1cosU2 = a.CosU * b.CosU;
    const double cosU1sinU2 = a.CosU * b.SinU;
    const double sinU1cosU2 = a.SinU * b.CosU;
    double lambda = L;
    double sinLambda = std::sin(lambda);
    double cosLambda = std::cos(lambda);
    double sinSigma = 0, cosSigma = 0, sigma = 0, cosSqAlpha = 0, cos2SigmaM = 0;
    double lastSin = 0, lastCos = 1;  // of sigma in the round before
    bool settled = false;
    for (int round = 0; round < MostRounds; ++round) {
        const double p = b.CosU * sinLambda;
        const double q = cosU1sinU2 - sinU1cosU2 * cosLambda;
        sinSigma = std::sqrt(p * p + q * q);
        if (sinSigma == 0)
            return 0;  // the same point
        cosSigma = sinU1sinU2 + cosU1cosU2 * cosLambda;
        sigma = round == 0 ? std::atan2(sinSigma, cosSigma)
                           : sigma + AngleBetween(lastSin, lastCos, sinSigma, cosSigma);
        lastSin = sinSigma;
        lastCos = cosSigma;
        const double sinAlpha = cosU1cosU2 * sinLambda / sinSigma;
        cosSqAlpha = 1 - sinAlpha * sinAlpha;
        // On the equator cos²α is 0 and the term does not matter.
        cos2SigmaM = cosSqAlpha != 0 ? cosSigma - 2 * sinU1sinU2 / cosSqAlpha : 0;
        const double C = Flattening / 16 * cosSqAlpha * (4 + Flattening * (4 - 3 * cosSqAlpha));
        const double next =
            L + (1 - C) * Flattening * sinAlpha *
                    (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
        const double step = next - lambda;
        lambda = next;
        if (std::fabs(step) < LambdaTolerance) {
            settled = true;
            break;
        }
        TurnTo(lambda, step, sinLambda, cosLambda);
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
