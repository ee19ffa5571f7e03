// The world map inside the program: opened from the main window's button,
// following the terrain engine's moves, flying where it is double-clicked,
// and hidden, shown and closed with the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/main_form.h"
#include "app/program_windows.h"
#include "engine/land.h"
#include "ui/program.h"
#include "util/coord_text.h"
#include "windows/map_form.h"
#include "windows/map_geometry.h"

namespace {

using windows::MapPixel;

const QRgb Yellow = qRgb(255, 255, 0);
const QRgb Green = qRgb(0, 255, 0);
// The eye starts 500 scene units (1/2400 degree each) south of a go-to target.
constexpr double EyeSouth = 500.0 / 2400;

class MapInProgram : public testing::Test {
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    void SetUp() override
    {
        // Keep the real pointer off both windows: the test moves its own.
        QCursor::setPos(1279, 1023);
        form = std::make_unique<app::MainForm>();
        form->Tools.MakeMapForm = app::MakeMapForm;
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Land != nullptr; }, 5000));
    }

    void TearDown() override { form.reset(); }

    windows::MapForm* OpenMap()
    {
        QTest::mouseClick(form->WorldMapBt, Qt::LeftButton);
        auto* map = dynamic_cast<windows::MapForm*>(form->Tools.MapForm.data());
        if (!map || !QTest::qWaitFor([&] { return map->OptionPanel->isVisible(); }, 10000))
            return nullptr;
        return map;
    }

    // Runs the program until the engine's eye has its readout in the cell
    // of (lat, lon).
    bool ReachCell(double lat, double lon)
    {
        const int row = 90 - static_cast<int>(std::ceil(lat));
        const int col = static_cast<int>(std::floor(lon)) + 180;
        return QTest::qWaitFor(
            [&] {
                const engine::Land& land = *form->Land;
                return land.CurrentCell().Row == row && land.CurrentCell().Col == col &&
                       std::abs(land.Readout().EyeLat - (lat - EyeSouth)) < 1e-6;
            },
            30000);
    }

    static QRgb Shown(const windows::MapForm& map, MapPixel p)
    {
        return map.BackBuffer.pixel(map.ImageOrigin() + QPoint(p.u - map.ScrollX, p.v - map.ScrollY));
    }

    void SaveShot(const QImage& image, const char* name) const
    {
        const QString folder = qEnvironmentVariable("VELTRANO_TEST_SHOTS");
        if (!folder.isEmpty())
            image.save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }

    std::unique_ptr<app::MainForm> form;
};

TEST_F(MapInProgram, OpenedBeforeAGoToItFollowsTheEngineToLaPaz)
{
    windows::MapForm* map = OpenMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->parentWidget(), form.get());
    // A second press brings the same window forward.
    QTest::mouseClick(form->WorldMapBt, Qt::LeftButton);
    EXPECT_EQ(form->Tools.MapForm.data(), map);
    map->Timer->stop();
    EXPECT_FALSE(map->PositionKnown);
    const util::LatLon start = util::DefaultPosition();
    const MapPixel startPixel = windows::ImagePixelOf(start.lat, start.lon, 4096, 2048);
    EXPECT_EQ(map->ScrollX, startPixel.u - 250);
    EXPECT_EQ(map->ScrollY, startPixel.v - 175);
    // The image as it is, but for the marks of the built-in sample waypoints
    // around the start position: no square, no dot, no text.
    const QImage world = map->WorldBitmap.copy(map->ScrollX, map->ScrollY, 500, 350);
    int marked = 0, elsewhere = 0;
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 500; ++x) {
            if (map->BackBuffer.pixel(x, y) == world.pixel(x, y))
                continue;
            bool nearMark = false;
            for (const auto& point : form->Land->Shown().Points()) {
                const MapPixel p = windows::ImagePixelOf(point->Lat, point->Lon, 4096, 2048);
                nearMark |= point->Visible && std::abs(p.u - map->ScrollX - x) <= 2 &&
                            std::abs(p.v - map->ScrollY - y) <= 2;
            }
            ++(nearMark ? marked : elsewhere);
        }
    EXPECT_GT(marked, 0);
    EXPECT_EQ(elsewhere, 0);
    SaveShot(map->BackBuffer, "program_map_start");

    form->GoToPosition(-16.5, -68.15);
    ASSERT_TRUE(ReachCell(-16.5, -68.15));
    // The engine told the map about the cell.
    EXPECT_TRUE(map->PositionKnown);
    EXPECT_EQ(map->AreaText, QString::fromUtf8("16° 30.0' S, 68° 30.0' W"));
    const MapPixel cell = windows::ImagePixelOf(-16.5, -68.5, 4096, 2048);
    EXPECT_EQ(map->AreaCentre, cell);
    QTest::mouseClick(map->CenterBt, Qt::LeftButton);
    // A tick on which the dot shows.
    map->OnTimerTick();
    if (map->TimerTag % 2 != 0)
        map->OnTimerTick();
    QCoreApplication::sendPostedEvents();
    SaveShot(map->BackBuffer, "program_map_la_paz");

    // The dot stands on the eye, in La Paz's column of the image and three
    // rows south of the city, where the go-to put the eye.
    const engine::TerrainReadout& readout = form->Land->Readout();
    const MapPixel eye = windows::ImagePixelOf(readout.EyeLat, readout.EyeLon, 4096, 2048);
    const MapPixel city = windows::ImagePixelOf(-16.5, -68.15, 4096, 2048);
    EXPECT_EQ(map->PositionPixel, eye);
    EXPECT_EQ(eye.u, city.u);
    EXPECT_EQ(eye.v - city.v, 3);
    EXPECT_EQ(Shown(*map, eye), Green);
    EXPECT_EQ(Shown(*map, {cell.u - 17, cell.v}), Yellow);
    EXPECT_EQ(Shown(*map, {cell.u + 17, cell.v - 17}), Yellow);
    // "Center view" put the eye in the middle of the window.
    EXPECT_EQ(map->ScrollX, eye.u - 250);
    EXPECT_EQ(map->ScrollY, eye.v - 175);
}

TEST_F(MapInProgram, OpenedAfterAGoToItShowsTheCurrentArea)
{
    form->GoToPosition(45.5, 10.5);
    ASSERT_TRUE(ReachCell(45.5, 10.5));
    windows::MapForm* map = OpenMap();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->PositionKnown);
    EXPECT_EQ(map->AreaText, QString::fromUtf8("45° 30.0' N, 10° 30.0' E"));
    EXPECT_EQ(map->AreaCentre, windows::ImagePixelOf(45.5, 10.5, 4096, 2048));
}

TEST_F(MapInProgram, DoubleClickOnParisFliesThere)
{
    windows::MapForm* map = OpenMap();
    ASSERT_NE(map, nullptr);
    map->Timer->stop();
    const MapPixel paris = windows::ImagePixelOf(48.86, 2.35, 4096, 2048);
    map->ScrollX = paris.u - 100;
    map->ScrollY = paris.v - 100;
    map->RenderMap();
    const QPoint at(100, 100);
    const QPointF local(at);
    QEnterEvent enter(local, local, map->PaintBox->mapToGlobal(local));
    QApplication::sendEvent(map->PaintBox, &enter);
    QTest::mouseMove(map->PaintBox, at);
    QTest::mouseDClick(map->PaintBox, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(form->Land->TerrainReady());
    // The pixel's own position is the target: within one pixel of the city.
    const util::LatLon target = windows::PointerPositionOf(paris.u, paris.v, 4096, 2048);
    EXPECT_DOUBLE_EQ(form->Land->Frame().OriginLat, target.lat);
    EXPECT_DOUBLE_EQ(form->Land->Frame().OriginLon, target.lon);
    EXPECT_NEAR(target.lat, 48.86, 180.0 / 2048);
    EXPECT_NEAR(target.lon, 2.35, 360.0 / 4096);
    ASSERT_TRUE(ReachCell(target.lat, target.lon));
    // What the overlay prints: the eye's longitude is the pixel's to the
    // arc-minute; its latitude is the go-to's start south of the target.
    const engine::TerrainReadout& readout = form->Land->Readout();
    EXPECT_EQ(util::FormatDegMin(util::CoordKind::Longitude, readout.EyeLon),
              util::FormatDegMin(util::CoordKind::Longitude, target.lon));
    EXPECT_NEAR(readout.EyeLat, target.lat - EyeSouth, 1e-9);
    SaveShot(form->OpenGLPanel->grabFramebuffer(), "program_paris");
}

TEST_F(MapInProgram, FollowsTheMainWindowsMinimiseRestoreAndClose)
{
    windows::MapForm* map = OpenMap();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->isVisible());
    form->setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(map->isVisible());
    form->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(map->isVisible());
    QPointer<windows::MapForm> watch(map);
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    EXPECT_FALSE(form->Tools.Flags.MapFormOpen);
    // A cell change after the window has gone reaches nothing.
    EXPECT_EQ(form->Land, nullptr);
}

}  // namespace
