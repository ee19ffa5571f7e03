// The globe drawn as the start-screen logo (on black) and as the program's
// icon (on a clear background).
#include "globe_logo.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>

namespace databuild {
namespace {

// A world of two colours: west and east of the prime meridian.
QImage TwoColourWorld()
{
    QImage world(360, 180, QImage::Format_RGB32);
    for (int y = 0; y < world.height(); ++y)
        for (int x = 0; x < world.width(); ++x)
            world.setPixel(x, y, x < 180 ? qRgb(200, 60, 40) : qRgb(40, 160, 90));
    return world;
}

TEST(GlobeIcon, GlobeOnClearBackgroundFillsTheSquare)
{
    for (const int size : {16, 48, 256}) {
        SCOPED_TRACE(size);
        const QImage icon = DrawGlobeIcon(TwoColourWorld(), size);
        ASSERT_EQ(icon.size(), QSize(size, size));
        ASSERT_TRUE(icon.hasAlphaChannel());
        const int last = size - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
            EXPECT_EQ(qAlpha(icon.pixel(corner)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255);
        // The globe reaches close to the edges: opaque a few percent in.
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 10 + 1)), 255);
        EXPECT_EQ(qAlpha(icon.pixel(last - size / 10 - 1, size / 2)), 255);
    }
}

TEST(GlobeIcon, ClearGlobeOverBlackIsTheLogo)
{
    GlobeView view;
    view.Size = 96;
    const QImage logo = DrawGlobe(TwoColourWorld(), view);
    view.Transparent = true;
    const QImage clear =
        DrawGlobe(TwoColourWorld(), view).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(logo.size(), clear.size());
    EXPECT_FALSE(logo.hasAlphaChannel());
    int partlyClear = 0;
    for (int y = 0; y < view.Size; ++y) {
        for (int x = 0; x < view.Size; ++x) {
            // Premultiplied colour is the colour over black.
            const QRgb a = logo.pixel(x, y);
            const QRgb b = reinterpret_cast<const QRgb*>(clear.constScanLine(y))[x];
            ASSERT_LE(
                std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)),
                3)
                << x << "," << y;
            partlyClear += qAlpha(b) > 0 && qAlpha(b) < 255;
        }
    }
    // The limb and its haze blend into the background.
    EXPECT_GT(partlyClear, view.Size);
}

}  // namespace
}  // namespace databuild
