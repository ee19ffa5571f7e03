// Positions on the world image and the placement of the view over it.
#include <gtest/gtest.h>

#include "windows/map_geometry.h"

namespace {

using windows::MapPixel;

// Each pixel spans 360/4096 = 180/2048 ≈ 0.0879 degrees, the same on both axes.
constexpr int W = 4096, H = 2048;

TEST(MapGeometry, PositionsLandOnTheirImagePixels)
{
    struct Case {
        double lat, lon;
        MapPixel pixel;
    };
    // Pixels are degrees from the top-left corner times 4096/360 ≈ 11.38, cut down. La Paz's
    // 111.85 and 106.5 degrees give 1272.6 → 1272 and 1211.7 → 1211, and nothing is clamped to the
    // image.
    const Case cases[] = {
        {90, -180, {0, 0}},
        {0, 0, {2048, 1024}},
        {-16.5, -68.15, {1272, 1211}},  // La Paz
        {48.86, 2.35, {2074, 468}},     // Paris
        {-89.99, 179.99, {4095, 2047}},
        {-90, 180, {4096, 2048}},  // just beyond the last pixel
    };
    for (const Case& c : cases)
        EXPECT_EQ(windows::ImagePixelOf(c.lat, c.lon, W, H), c.pixel) << c.lat << ", " << c.lon;
}

TEST(MapGeometry, CellCentresAndTheAreaSquare)
{
    // Row 106, column 111 is the cell of La Paz: 16..17 S, 68..69 W.
    EXPECT_EQ(windows::CellCentrePixelOf(106, 111, W, H), windows::ImagePixelOf(-16.5, -68.5, W, H));
    // Cell (0, 0) is centred at 89.5 N, 179.5 W, half a degree or about 5.7 pixels from each edge.
    EXPECT_EQ(windows::CellCentrePixelOf(0, 0, W, H), (MapPixel{5, 5}));
    EXPECT_EQ(windows::CellHalfSizeOf(W), 17);
    EXPECT_EQ(windows::CellHalfSizeOf(360), 1);
}

TEST(MapGeometry, PointerReadsTheImagePixel)
{
    struct Case {
        int u, v;
        double lat, lon;
    };
    // There is no rounding back: a pixel reads as its top-left corner, so (2049, 1023) is one
    // pixel step east and north of (0, 0).
    const Case cases[] = {
        {2048, 1024, 0, 0},   {0, 0, 90, -180},
        {0, 2048, -90, -180}, {4095, 1024, 0, 180 - 180.0 / 2048},
        {1024, 512, 45, -90}, {2049, 1023, 90.0 / 1024, 180.0 / 2048},
    };
    for (const Case& c : cases) {
        const util::LatLon at = windows::PointerPositionOf(c.u, c.v, W, H);
        EXPECT_DOUBLE_EQ(at.lat, c.lat) << c.u << ", " << c.v;
        EXPECT_DOUBLE_EQ(at.lon, c.lon) << c.u << ", " << c.v;
    }
    // No image, no reading (and no division by zero).
    const util::LatLon none = windows::PointerPositionOf(3, 4, 0, 0);
    EXPECT_EQ(none.lat, 0);
    EXPECT_EQ(none.lon, 0);
}

TEST(MapGeometry, ViewAxisClampsAndTheAnchorFollows)
{
    struct Case {
        const char* what;
        int view, image, scroll, anchor;
        int origin, scrollAfter, anchorAfter;
    };
    // Scroll is clamped to 0 .. image − view (3596 here), and the anchor shifts by the same
    // amount: 60 → 100 when −40 becomes 0. When the view covers the image, scroll is 0, the anchor
    // stays, and the origin is half the spare room rounded down: 204 → 102, 3 → 1.
    const Case cases[] = {
        {"inside", 500, 4096, 300, 700, 0, 300, 700},
        {"past the left edge", 500, 4096, -40, 60, 0, 0, 100},
        {"past the right edge", 500, 4096, 3700, 3900, 0, 3596, 3796},
        {"at the right edge", 500, 4096, 3596, 10, 0, 3596, 10},
        {"view as large as the image", 4096, 4096, 25, 5, 0, 0, 5},
        {"view larger than the image", 4300, 4096, 25, 5, 102, 0, 5},
        {"odd margin", 2051, 2048, -7, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        int scroll = c.scroll, anchor = c.anchor;
        EXPECT_EQ(windows::PlaceAxis(c.view, c.image, scroll, anchor), c.origin) << c.what;
        EXPECT_EQ(scroll, c.scrollAfter) << c.what;
        EXPECT_EQ(anchor, c.anchorAfter) << c.what;
    }
}

}  // namespace
