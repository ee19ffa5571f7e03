#pragma once
// The start-screen logo: the Earth seen from space, drawn from an
// equirectangular world image.
#include <QImage>

namespace databuild {

struct GlobeView {
    int Size = 400;          // the square image's side, pixels
    double CentreLat = -12;  // the point of the Earth facing the viewer
    double CentreLon = -66;
    double RadiusShare = 0.44;  // globe radius as a share of the side
    bool Transparent = false;   // clear around the globe instead of black
};

// Orthographic view of the world image on a black background (or a clear
// one, for icons); the limb is antialiased, shaded towards the edge and
// ringed by a thin blue haze.
QImage DrawGlobe(const QImage& world, const GlobeView& view);

// The program's icon at one size: the logo's globe filling the square on a
// clear background.
QImage DrawGlobeIcon(const QImage& world, int size);

}  // namespace databuild
