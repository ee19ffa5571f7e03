// Fixed views of the built-in world (a plain, a mountain range, a coast,
// place labels with a shown route) compared pixel by pixel with pictures
// kept in the fixtures: how the terrain is drawn may get cheaper, what is
// drawn must not change. With VELTRANO_WRITE_PICTURES=FOLDER the views are
// written there instead.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "geodoc/item_store.h"
#include "geodoc/point_numbers.h"
#include "place_harness.h"
#include "places/place_tables.h"

namespace placetest {
namespace {

struct View {
    const char* Name;
    double Lat, Lon;  // the eye
    double Agl;       // metres above the ground under the eye
    double Heading;   // 0 looks north
    double Pitch;     // negative looks down
    bool Route;       // a route runs north from the eye
};

constexpr View Views[] = {
    {"plain", 38.5, -98.5, 3000, 20, -20, false},
    {"mountains", 46.3, 7.4, 3000, 180, -8, false},
    {"coast", 59.3, 10.6, 5000, 10, -30, false},
    {"labels_and_route", -16.6, -68.15, 3000, 0, -20, true},
};

constexpr int Width = 480;
constexpr int Height = 360;
// A pixel matches when no channel differs by more than this.
constexpr int ChannelTolerance = 3;
// At most this share of the pixels may differ by more.
constexpr double MismatchShare = 0.002;

// A route of points going north from a place, as a read file gives it.
geodoc::ItemRef MakeRoute(double lat, double lon)
{
    auto store = std::make_shared<geodoc::ItemStore>();
    geodoc::GeoItem& route = store->At(store->New());
    route.Kind = geodoc::ItemKind::Container;
    route.ItemType = geodoc::ItemType::Route;
    for (int i = 0; i < 12; ++i) {
        geodoc::GeoItem& point = store->At(store->New());
        point.Name = "r" + std::to_string(i);
        point.Coord = {std::to_string(lat + 0.01 + 0.004 * i), std::to_string(lon + 0.002 * (i % 3)), "0"};
        point.ItemType = geodoc::ItemType::RoutePoint;
        geodoc::MakePointNumbers(point);
        route.AddChild(point);
    }
    return geodoc::ItemRef(store, &route);
}

class PictureTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tables_ = std::make_unique<places::PlaceTables>();
        places::LoadPlaceTables(*tables_);
        harness_ = std::make_unique<PlaceHarness>(tiles::DefaultTileChain(), tables_->Regions, Width, Height);
    }

    static void TearDownTestSuite()
    {
        harness_.reset();
        tables_.reset();
    }

    QImage Render(const View& view)
    {
        PlaceHarness& h = *harness_;
        engine::Land& land = h.Land();
        land.Shown().ClearLines();
        land.MoveTo(view.Lon, view.Lat);
        EXPECT_TRUE(h.Settle(120000));
        const engine::ScenePoint eye = engine::GeoToScene(land.Frame(), view.Lat, view.Lon);
        for (int i = 0; i < 2; ++i) {  // the second time over the ground under the new eye
            const double y = (land.Readout().GroundElevation + view.Agl) / engine::MetresPerUnit;
            h.Camera().Setup({eye.X, y, eye.Z, view.Pitch, view.Heading, 1000, 0, 10000});
            EXPECT_TRUE(h.Settle(120000));
        }
        if (view.Route)
            land.Shown().ShowLine(MakeRoute(view.Lat, view.Lon));
        // Enough quiet frames for label fades and point sizes to come to rest.
        for (int i = 0; i < 60; ++i)
            h.Frame();
        // The markers spin with the frame count: the same angle every time.
        land.RestartMarkerSpin();
        h.Draw();
        return h.Image();
    }

    static inline std::unique_ptr<places::PlaceTables> tables_;
    static inline std::unique_ptr<PlaceHarness> harness_;
};

TEST_F(PictureTest, FixedViewsLookAsBefore)
{
    ASSERT_TRUE(harness_->Valid());
    const QString writeTo = qEnvironmentVariable("VELTRANO_WRITE_PICTURES");
    for (const View& view : Views) {
        SCOPED_TRACE(view.Name);
        const QImage image = Render(view);
        harness_->SaveShot(view.Name);
        const QString name = QLatin1String(view.Name) + QStringLiteral(".png");
        if (!writeTo.isEmpty()) {
            QDir().mkpath(writeTo);
            ASSERT_TRUE(image.save(writeTo + QLatin1Char('/') + name));
            continue;
        }
        const QImage expected = QImage(QStringLiteral(VELTRANO_FIXTURES "/pictures/") + name)
                                    .convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(expected.isNull());
        ASSERT_EQ(image.size(), expected.size());
        int mismatched = 0, largest = 0, terrain = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb a = image.pixel(x, y), b = expected.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b))});
                largest = std::max(largest, d);
                mismatched += d > ChannelTolerance;
                terrain += qGray(b) > 8;
            }
        }
        // The views show terrain over most of the window, so an empty frame
        // cannot pass for an empty fixture.
        EXPECT_GT(terrain, Width * Height / 3);
        EXPECT_LE(mismatched, MismatchShare * Width * Height) << "largest channel difference " << largest;
        std::printf("%s: %d pixels differ by more than %d, largest difference %d\n", view.Name, mismatched,
                    ChannelTolerance, largest);
    }
}

}  // namespace
}  // namespace placetest
