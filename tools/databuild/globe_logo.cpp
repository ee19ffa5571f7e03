/*
 * Renders an orthographic view of the Earth into a square image by working backwards from each
 * output pixel. Each pixel is split into 3×3 subsamples, and each subsample is placed on the unit
 * disc, turned into a latitude and longitude around the view's centre, sampled bilinearly from the
 * equirectangular world image, then lit and blended with haze. Subsamples outside the disc add
 * only a faint outer glow, so the summed coverage falls off across the edge and gives the
 * antialiased limb. DrawGlobeIcon only fills in a GlobeView with a larger radius share and a clear
 * background.
 */
#include "globe_logo.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace databuild {
namespace {

// Radians per degree: multiply degrees by it, divide radians by it.
constexpr double Degree = std::numbers::pi / 180.0;

// Channel values on the 0–255 scale, kept as doubles until the final rounding.
struct Rgb {
    double R = 0, G = 0, B = 0;
};

// Colour premultiplied by its coverage, as the sum of the subsamples.
struct Rgba {
    // A counts one for each subsample on the globe plus the fractional glow outside it, so
    // dividing all four by the subsample count gives a premultiplied pixel.
    double R = 0, G = 0, B = 0, A = 0;
};

// Bilinear sample of the world image at a latitude and longitude; columns
// wrap around the date line, rows clamp at the poles.
Rgb SampleWorld(const QImage& world, double lat, double lon)
{
    const int w = world.width();
    const int h = world.height();
    // Pixel centres sit at half-integer positions: with w = 360, longitude -179.5 gives x = 0, the
    // centre of column 0.
    const double x = (lon + 180.0) / 360.0 * w - 0.5;
    const double y = (90.0 - lat) / 180.0 * h - 0.5;
    // floor rather than truncation, so x = -0.3 gives x0 = -1, which wraps to the last column
    // instead of repeating column 0.
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0;
    const double fy = y - y0;
    auto pixel = [&](int px, int py) {
        // The double modulo keeps negative columns in range: px = -1 with w = 360 gives 359.
        px = ((px % w) + w) % w;
        py = std::clamp(py, 0, h - 1);
        // The 32-bit read relies on the image being Format_RGB32, which DrawGlobe converts it to
        // first.
        const QRgb c = reinterpret_cast<const QRgb*>(world.constScanLine(py))[px];
        return Rgb{double(qRed(c)), double(qGreen(c)), double(qBlue(c))};
    };
    const Rgb a = pixel(x0, y0), b = pixel(x0 + 1, y0), c = pixel(x0, y0 + 1), d = pixel(x0 + 1, y0 + 1);
    auto mix = [&](double p, double q, double r, double s) {
        // Interpolates along x on the upper and lower rows, then between the two rows by fy.
        return (p * (1 - fx) + q * fx) * (1 - fy) + (r * (1 - fx) + s * fx) * fy;
    };
    return {mix(a.R, b.R, c.R, d.R), mix(a.G, b.G, c.G, d.G), mix(a.B, b.B, c.B, d.B)};
}

}  // namespace

QImage DrawGlobe(const QImage& source, const GlobeView& view)
{
    // A null image has no pixels to sample, and its zero width would make the column wrap divide
    // by zero.
    if (source.isNull())
        throw std::runtime_error("the world image is empty");
    // Converted once here so that SampleWorld can read every scan line as 32-bit pixels whatever
    // the source format.
    const QImage world = source.convertToFormat(QImage::Format_RGB32);
    // With the defaults, 400 × 0.44 gives a radius of 176 px around the centre at 200 px.
    const double radius = view.Size * view.RadiusShare;
    const double centre = view.Size / 2.0;
    const double sinLat0 = std::sin(view.CentreLat * Degree);
    const double cosLat0 = std::cos(view.CentreLat * Degree);
    // Light from the upper left, slightly in front of the globe.
    const double lx = -0.45, ly = 0.45, lz = 0.77;
    constexpr int Sub = 3;  // supersampling per axis, for a smooth limb

    // The transparent image stores coverage in alpha, premultiplied, so the limb and the glow
    // blend into whatever lies beneath.
    QImage logo(view.Size, view.Size,
                view.Transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    for (int py = 0; py < view.Size; ++py) {
        auto* row = reinterpret_cast<QRgb*>(logo.scanLine(py));
        for (int px = 0; px < view.Size; ++px) {
            Rgba sum;
            for (int sy = 0; sy < Sub; ++sy) {
                for (int sx = 0; sx < Sub; ++sx) {
                    // Subsample centres sit at 1/6, 1/2 and 5/6 of the pixel; u grows to the right
                    // and v upwards (rows run down), both measured in radii.
                    const double u = (px + (sx + 0.5) / Sub - centre) / radius;
                    const double v = (centre - (py + (sy + 0.5) / Sub)) / radius;
                    const double rho2 = u * u + v * v;
                    if (rho2 > 1.0) {
                        // Haze just outside the limb, fading out over 6% of the radius.
                        const double outside = (std::sqrt(rho2) - 1.0) / 0.06;
                        if (outside < 1.0) {
                            const double glow = (1.0 - outside) * (1.0 - outside) * 0.55;
                            sum.R += 70 * glow;
                            sum.G += 130 * glow;
                            sum.B += 255 * glow;
                            sum.A += glow;
                        }
                        continue;
                    }
                    // Depth of the sphere point towards the viewer: 1 at the centre of the disc, 0
                    // at the limb.
                    const double z = std::sqrt(1.0 - rho2);
                    // Rotates the point by the centre latitude. At u = v = 0 and z = 1 this gives
                    // lat = CentreLat, and the atan2 below gives 0, so the disc centre shows
                    // CentreLon. The clamp keeps rounding from pushing asin past ±1.
                    const double lat = std::asin(std::clamp(z * sinLat0 + v * cosLat0, -1.0, 1.0)) / Degree;
                    const double lon = view.CentreLon + std::atan2(u, z * cosLat0 - v * sinLat0) / Degree;
                    // remainder brings the longitude into [-180, 180]: -66 - 130 = -196 becomes
                    // 164.
                    const Rgb c = SampleWorld(world, lat, std::remainder(lon, 360.0));
                    // Lambert shading with 0.25 ambient, so the dark side never goes fully black;
                    // light can reach 1.15, and the final clamp caps the channels.
                    const double diffuse = std::max(0.0, u * lx + v * ly + z * lz);
                    const double light = 0.25 + 0.9 * diffuse;
                    // Atmosphere towards the limb: blend in a pale blue.
                    const double haze = std::pow(1.0 - z, 3.0) * 0.6;
                    sum.R += c.R * light * (1 - haze) + 120 * haze;
                    sum.G += c.G * light * (1 - haze) + 170 * haze;
                    sum.B += c.B * light * (1 - haze) + 255 * haze;
                    sum.A += 1.0;
                }
            }
            // Nine subsamples; dividing by n averages them.
            constexpr double n = Sub * Sub;
            auto channel = [n](double total) {
                return std::clamp(static_cast<int>(std::lround(total / n)), 0, 255);
            };
            // Over black the premultiplied colour is the colour itself.
            if (view.Transparent) {
                // A pixel wholly on the globe has A = 9, giving alpha 255; a pixel touched only by
                // glow gets less.
                const int alpha = channel(sum.A * 255);
                // In a premultiplied pixel no channel may exceed alpha, so each colour is capped
                // at it.
                row[px] = qRgba(std::min(channel(sum.R), alpha), std::min(channel(sum.G), alpha),
                                std::min(channel(sum.B), alpha), alpha);
            } else
                row[px] = qRgb(channel(sum.R), channel(sum.G), channel(sum.B));
        }
    }
    return logo;
}

// Keeps the default centre point; only the radius share and the clear background differ from the
// logo.
QImage DrawGlobeIcon(const QImage& world, int size)
{
    GlobeView view;
    view.Size = size;
    view.RadiusShare = 0.47;
    view.Transparent = true;
    return DrawGlobe(world, view);
}

}  // namespace databuild
