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
};

// Orthographic view of the world image on a black background; the limb is
// antialiased, shaded towards the edge and ringed by a thin blue haze.
QImage DrawGlobe(const QImage& world, const GlobeView& view);

}  // namespace databuild
