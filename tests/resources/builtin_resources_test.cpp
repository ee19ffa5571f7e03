// The resources compiled into the program, read back through the lookup the
// program uses.
#include "resources/resource_lookup.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>

namespace {

QImage DecodeResource(const char* name)
{
    const QByteArray bytes = resources::FindResource(name);
    QImage image;
    image.loadFromData(bytes, "JPEG");
    return image;
}

TEST(BuiltinImages, MainLogoIsA400PixelGlobeOnBlack)
{
    const QImage logo = DecodeResource("MainLogo");
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.width(), 400);
    EXPECT_EQ(logo.height(), 400);
    // Black space in the corners, a lit globe in the middle.
    for (const QPoint corner : {QPoint(2, 2), QPoint(397, 2), QPoint(2, 397), QPoint(397, 397)})
        EXPECT_LT(qGray(logo.pixel(corner)), 12) << corner.x() << "," << corner.y();
    int lit = 0;
    for (int y = 150; y < 250; ++y) {
        for (int x = 150; x < 250; ++x) {
            const QRgb c = logo.pixel(x, y);
            lit += std::max({qRed(c), qGreen(c), qBlue(c)}) > 20;
        }
    }
    EXPECT_GT(lit, 9900);
}

TEST(BuiltinImages, WorldMapIsTheFullBlueMarble)
{
    const QImage world = DecodeResource("EarthJpg");
    ASSERT_FALSE(world.isNull());
    EXPECT_EQ(world.width(), 4096);
    EXPECT_EQ(world.height(), 2048);
}

}  // namespace
