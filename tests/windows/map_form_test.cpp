// The world map window on its own: the built-in world image, a terrain
// engine whose readout and shown items the test sets, and the pointer driven
// with Qt's events. What the window drew is read from its back buffer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <memory>
#include <optional>
#include <vector>

#include "engine/land.h"
#include "engine/land_harness.h"
#include "geodoc/item_store.h"
#include "geodoc/point_numbers.h"
#include "ui/program.h"
#include "util/coord_text.h"
#include "windows/map_form.h"
#include "windows/map_geometry.h"

namespace {

using windows::MapPixel;

const QRgb Yellow = qRgb(255, 255, 0);
const QRgb Green = qRgb(0, 255, 0);
const QRgb SkyBlue = qRgb(166, 202, 240);
const QRgb Black = qRgb(0, 0, 0);

struct GoTo {
    double lat, lon;
};

class MapFormTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Keep the real pointer off the window: the test moves its own.
        QCursor::setPos(1279, 1023);
        harness = std::make_unique<enginetest::LandHarness>();
        windows::MapHost host;
        // The engine's eye is the test's own; its shown items are the engine's.
        host.Eye = [this]() -> std::optional<util::LatLon> { return withLand ? eyePosition : std::nullopt; };
        host.CurrentCell = [this]() -> std::optional<engine::CellIndex> {
            const engine::Land& land = harness->Land();
            if (!withLand || !land.TerrainReady() || land.CurrentCell().Row == engine::NoCell)
                return std::nullopt;
            return land.CurrentCell();
        };
        host.Shown = [this]() -> const engine::ShownLayer* {
            return withLand ? &harness->Land().Shown() : nullptr;
        };
        host.GoToPosition = [this](double lat, double lon) { goTos.push_back({lat, lon}); };
        form = new windows::MapForm(nullptr, flags, std::move(host));
        form->Timer->stop();
        form->move(300, 300);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->OptionPanel->isVisible(); }, 10000));
        ASSERT_EQ(form->WorldBitmap.size(), QSize(4096, 2048));
    }

    void TearDown() override
    {
        if (form)
            form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        harness.reset();
    }

    // Lets the window's posted compositions run.
    static void Settle() { QCoreApplication::sendPostedEvents(); }

    // The picture's pixel showing image pixel (u, v).
    QPoint ViewOf(MapPixel p) const
    {
        return form->ImageOrigin() + QPoint(p.u - form->ScrollX, p.v - form->ScrollY);
    }
    QRgb Shown(MapPixel p) const { return form->BackBuffer.pixel(ViewOf(p)); }
    QRgb World(MapPixel p) const { return form->WorldBitmap.pixel(p.u, p.v); }

    void Scroll(int x, int y)
    {
        form->ScrollX = x;
        form->ScrollY = y;
        form->RenderMap();
    }

    void Enter()
    {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), form->PaintBox->mapToGlobal(QPointF(1, 1)));
        QApplication::sendEvent(form->PaintBox, &enter);
    }

    void Move(QPoint at, Qt::MouseButtons buttons = Qt::NoButton)
    {
        QMouseEvent move(QEvent::MouseMove, at, form->PaintBox->mapToGlobal(at), Qt::NoButton, buttons,
                         Qt::NoModifier);
        QApplication::sendEvent(form->PaintBox, &move);
        Settle();
    }

    void Wheel(int delta)
    {
        QWheelEvent wheel(QPointF(50, 50), form->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form->PaintBox, &wheel);
    }

    // Pixels of the colour inside a rectangle of the picture.
    int Count(const QRect& area, QRgb colour) const
    {
        int n = 0;
        const QRect r = area.intersected(form->BackBuffer.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += form->BackBuffer.pixel(x, y) == colour;
        return n;
    }

    void SaveShot(const char* name) const
    {
        const QString folder = qEnvironmentVariable("VELTRANO_TEST_SHOTS");
        if (!folder.isEmpty())
            form->BackBuffer.save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }

    std::unique_ptr<enginetest::LandHarness> harness;
    bool withLand = false;
    std::optional<util::LatLon> eyePosition;  // none: the engine is not placed
    std::vector<GoTo> goTos;
    ui::ProgramFlags flags;
    QPointer<windows::MapForm> form;
};

TEST_F(MapFormTest, OpensCentredOnTheDefaultPositionWithoutAnAreaSquare)
{
    EXPECT_TRUE(flags.MapFormOpen);
    EXPECT_EQ(form->windowTitle(), "World map");
    EXPECT_EQ(form->size(), QSize(500, 350));
    EXPECT_EQ(form->PaintBox->geometry(), form->rect());
    EXPECT_EQ(form->BackBuffer.size(), QSize(500, 350));
    EXPECT_EQ(form->OptionPanel->geometry(), QRect(462, 8, 30, 26));
    EXPECT_EQ(form->CenterBt->size(), QSize(24, 22));
    EXPECT_EQ(form->CenterBt->toolTip(), "Center view");
    EXPECT_EQ(form->PaintBox->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(form->CellHalfSize, 17);
    EXPECT_FALSE(form->PositionKnown);

    const util::LatLon start = util::DefaultPosition();
    const MapPixel centre = windows::ImagePixelOf(start.lat, start.lon, 4096, 2048);
    EXPECT_EQ(form->ScrollX, centre.u - 250);
    EXPECT_EQ(form->ScrollY, centre.v - 175);
    // One block of the image and nothing on it: no square, no dot, no text.
    EXPECT_EQ(form->BackBuffer, form->WorldBitmap.copy(form->ScrollX, form->ScrollY, 500, 350));
    EXPECT_EQ(Shown(centre), World(centre));
    SaveShot("map_start");

    // The window closes for good and clears its flag.
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_FALSE(flags.MapFormOpen);
}

TEST_F(MapFormTest, CurrentCellGetsTheSquareAndTheDotBlinksAtTheEye)
{
    withLand = true;
    eyePosition = util::LatLon{-16.70833, -68.15};
    form->SetCurrentCell(-68.5, -16.5);
    EXPECT_TRUE(form->PositionKnown);
    EXPECT_EQ(form->AreaText, QString::fromUtf8("16° 30.0' S, 68° 30.0' W"));
    const MapPixel cell = windows::ImagePixelOf(-16.5, -68.5, 4096, 2048);
    const MapPixel eye = windows::ImagePixelOf(-16.70833, -68.15, 4096, 2048);
    EXPECT_EQ(form->AreaCentre, cell);
    EXPECT_EQ(form->PositionPixel, eye);
    form->CenterView();
    SaveShot("map_la_paz");

    // The square's four sides, 17 pixels from the cell centre, and nothing
    // of it one pixel further out.
    for (int d = -17; d <= 17; d += 17) {
        EXPECT_EQ(Shown({cell.u + d, cell.v - 17}), Yellow) << d;
        EXPECT_EQ(Shown({cell.u + d, cell.v + 17}), Yellow) << d;
        EXPECT_EQ(Shown({cell.u - 17, cell.v + d}), Yellow) << d;
        EXPECT_EQ(Shown({cell.u + 17, cell.v + d}), Yellow) << d;
        EXPECT_EQ(Shown({cell.u + d, cell.v - 18}), World({cell.u + d, cell.v - 18})) << d;
        EXPECT_EQ(Shown({cell.u + 18, cell.v + d}), World({cell.u + 18, cell.v + d})) << d;
    }
    EXPECT_EQ(Shown({cell.u, cell.v}), World({cell.u, cell.v}));
    // The area text in yellow at the top left.
    EXPECT_GT(Count(QRect(5, 2, 200, 13), Yellow), 20);

    // The dot: on at even ticks, off at odd ones.
    EXPECT_EQ(Shown(eye), Green);
    form->OnTimerTick();
    Settle();
    EXPECT_EQ(form->TimerTag, 1);
    EXPECT_EQ(Shown(eye), World(eye));
    form->OnTimerTick();
    Settle();
    EXPECT_EQ(Shown(eye), Green);

    // The eye moves: the next tick puts the dot under it.
    eyePosition->lat = -16.0;
    form->OnTimerTick();
    form->OnTimerTick();
    Settle();
    EXPECT_EQ(form->PositionPixel, windows::ImagePixelOf(-16.0, -68.15, 4096, 2048));
    EXPECT_EQ(Shown(form->PositionPixel), Green);
    EXPECT_EQ(Shown(eye), World(eye));
}

TEST_F(MapFormTest, DraggingStopsAtTheLeftEdgeAndComesBackAtOnce)
{
    ASSERT_GT(form->ScrollX, 100);
    QTest::mousePress(form->PaintBox, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    // Right, past the image's left edge.
    Move(QPoint(100 + form->ScrollX + 60, 100), Qt::LeftButton);
    EXPECT_EQ(form->ScrollX, 0);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
    const int x = 100 + 3000;  // far beyond, still clamped
    Move(QPoint(x, 100), Qt::LeftButton);
    EXPECT_EQ(form->ScrollX, 0);
    // Ten pixels back to the left: the map follows at once.
    Move(QPoint(x - 10, 100), Qt::LeftButton);
    EXPECT_EQ(form->ScrollX, 10);
    EXPECT_EQ(form->BackBuffer.pixel(0, 0), form->WorldBitmap.pixel(10, form->ScrollY));
    QTest::mouseRelease(form->PaintBox, Qt::LeftButton, Qt::NoModifier, QPoint(x - 10, 100));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(form->Dragging);

    // Up past the bottom edge, the same way.
    QTest::mousePress(form->PaintBox, Qt::LeftButton, Qt::NoModifier, QPoint(200, 300));
    Move(QPoint(200, 300 - 5000), Qt::LeftButton);
    EXPECT_EQ(form->ScrollY, 2048 - 350);
    Move(QPoint(200, 300 - 5000 + 7), Qt::LeftButton);
    EXPECT_EQ(form->ScrollY, 2048 - 350 - 7);
    QTest::mouseRelease(form->PaintBox, Qt::LeftButton, Qt::NoModifier, QPoint(200, 300 - 5000 + 7));
}

TEST_F(MapFormTest, OneWheelNotchScrollsFortyPixelsAndStopsAtTheTop)
{
    Scroll(1000, 500);
    Wheel(120);  // away from the user: north
    EXPECT_EQ(form->ScrollY, 460);
    EXPECT_EQ(form->BackBuffer.pixel(0, 0), form->WorldBitmap.pixel(1000, 460));
    Wheel(-120);  // toward the user: south
    Wheel(-120);
    EXPECT_EQ(form->ScrollY, 540);
    Wheel(-60);  // half a notch
    EXPECT_EQ(form->ScrollY, 560);
    Wheel(0);
    EXPECT_EQ(form->ScrollY, 560);

    Scroll(1000, 25);
    Wheel(120);
    EXPECT_EQ(form->ScrollY, 0);
    Wheel(120);
    EXPECT_EQ(form->ScrollY, 0);
    EXPECT_EQ(form->BackBuffer.pixel(0, 0), form->WorldBitmap.pixel(1000, 0));
}

TEST_F(MapFormTest, PointerReadsOutAndDoubleClickFliesThere)
{
    Enter();
    EXPECT_TRUE(form->PointerInside);
    // The image centre under the pointer reads 0, 0.
    Scroll(2048 - 250, 1024 - 175);
    Move(QPoint(250, 175));
    EXPECT_EQ(form->PointerText, QString::fromUtf8("0° 0.0' N, 0° 0.0' E"));
    EXPECT_GT(Count(QRect(5, 15, 200, 13), qRgb(255, 255, 255)), 20);
    // The dotted sky-blue square around the pointer.
    const int top = Count(QRect(250 - 17, 175 - 17, 35, 1), SkyBlue);
    EXPECT_GT(top, 8);
    EXPECT_LT(top, 35);
    EXPECT_GT(Count(QRect(250 + 17, 175 - 17, 1, 35), SkyBlue), 8);
    SaveShot("map_pointer");
    QTest::mouseDClick(form->PaintBox, Qt::LeftButton, Qt::NoModifier, QPoint(250, 175));
    ASSERT_EQ(goTos.size(), 1u);
    EXPECT_EQ(goTos[0].lat, 0);
    EXPECT_EQ(goTos[0].lon, 0);

    // The top left corner reads 90 N, 180 W; the timer keeps the read-out
    // while the pointer stays there.
    Scroll(0, 0);
    Move(QPoint(0, 0));
    EXPECT_EQ(form->PointerText, QString::fromUtf8("90° 0.0' N, 180° 0.0' W"));
    QCursor::setPos(form->PaintBox->mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == form->PaintBox->mapToGlobal(QPoint(0, 0)); }));
    form->OnTimerTick();
    EXPECT_TRUE(form->PointerInside);
    EXPECT_EQ(form->PointerText, QString::fromUtf8("90° 0.0' N, 180° 0.0' W"));

    // Leaving clears it; the timer sees the pointer outside too.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form->PaintBox, &leave);
    EXPECT_FALSE(form->PointerInside);
    EXPECT_TRUE(form->PointerText.isEmpty());
    Enter();
    QCursor::setPos(1279, 1023);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == QPoint(1279, 1023); }));
    form->OnTimerTick();
    EXPECT_FALSE(form->PointerInside);
    Settle();
    EXPECT_EQ(form->BackBuffer, form->WorldBitmap.copy(0, 0, 500, 350));
}

TEST_F(MapFormTest, WindowLargerThanTheImageCentresItWithTheMarksLinedUp)
{
    withLand = true;
    eyePosition = util::LatLon{48.65, 2.35};
    form->resize(4300, 2300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->BackBuffer.size() == QSize(4300, 2300); }));
    form->SetCurrentCell(2.5, 48.5);
    form->CenterView();
    EXPECT_EQ(form->ScrollX, 0);
    EXPECT_EQ(form->ScrollY, 0);
    const QPoint origin(102, 126);
    EXPECT_EQ(form->ImageOrigin(), origin);
    EXPECT_EQ(form->OptionPanel->geometry(), QRect(4300 - 38, 8, 30, 26));
    // Black around, the image whole in the middle.
    // (The texts stand in the top rows.)
    EXPECT_EQ(Count(QRect(0, 40, 4300, 86), Black), 4300 * 86);
    EXPECT_EQ(Count(QRect(0, 126, 102, 2048), Black), 102 * 2048);
    EXPECT_EQ(Count(QRect(102 + 4096, 126, 102, 2048), Black), 102 * 2048);
    EXPECT_EQ(Count(QRect(0, 126 + 2048, 4300, 126), Black), 4300 * 126);
    EXPECT_EQ(form->BackBuffer.pixel(origin), form->WorldBitmap.pixel(0, 0));
    EXPECT_EQ(form->BackBuffer.pixel(origin + QPoint(4095, 2047)), form->WorldBitmap.pixel(4095, 2047));

    const MapPixel cell = windows::ImagePixelOf(48.5, 2.5, 4096, 2048);
    EXPECT_EQ(form->BackBuffer.pixel(origin + QPoint(cell.u - 17, cell.v)), Yellow);
    EXPECT_EQ(form->BackBuffer.pixel(origin + QPoint(cell.u + 17, cell.v + 17)), Yellow);
    const MapPixel eye = windows::ImagePixelOf(48.65, 2.35, 4096, 2048);
    EXPECT_EQ(form->BackBuffer.pixel(origin + QPoint(eye.u, eye.v)), Green);

    Enter();
    Move(origin + QPoint(2048, 1024));
    EXPECT_EQ(form->PointerText, QString::fromUtf8("0° 0.0' N, 0° 0.0' E"));
    Move(origin + QPoint(0, 0));
    EXPECT_EQ(form->PointerText, QString::fromUtf8("90° 0.0' N, 180° 0.0' W"));
    EXPECT_GT(Count(QRect(origin + QPoint(17, -17), QSize(1, 35)), SkyBlue), 8);
    EXPECT_GT(Count(QRect(origin + QPoint(-17, -17), QSize(1, 35)), SkyBlue), 8);
    QTest::mouseDClick(form->PaintBox, Qt::LeftButton, Qt::NoModifier, origin + QPoint(2048, 1024));
    ASSERT_EQ(goTos.size(), 1u);
    EXPECT_EQ(goTos[0].lat, 0);
    EXPECT_EQ(goTos[0].lon, 0);
    // Over the black there is nothing to read and nowhere to go.
    Move(QPoint(50, 50));
    EXPECT_TRUE(form->PointerText.isEmpty());
    QTest::mouseDClick(form->PaintBox, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_EQ(goTos.size(), 1u);
    // A wheel notch does not scroll an image that fits.
    Wheel(120);
    EXPECT_EQ(form->ScrollY, 0);
    EXPECT_EQ(form->BackBuffer.pixel(origin), form->WorldBitmap.pixel(0, 0));
    SaveShot("map_large");
}

TEST(MapFormLoading, CellReportedBeforeTheImageIsLoadedGetsItsSquare)
{
    ui::ProgramFlags flags;
    auto* form = new windows::MapForm(nullptr, flags, windows::MapHost{});
    form->Timer->stop();
    form->SetCurrentCell(-68.5, -16.5);
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->OptionPanel->isVisible(); }, 10000));
    EXPECT_TRUE(form->PositionKnown);
    EXPECT_EQ(form->AreaText, QString::fromUtf8("16° 30.0' S, 68° 30.0' W"));
    EXPECT_EQ(form->AreaCentre, windows::ImagePixelOf(-16.5, -68.5, 4096, 2048));
    delete form;
    EXPECT_FALSE(flags.MapFormOpen);
}

engine::WayPoint& AddUserWaypoint(engine::Land& land, double lat, double lon, std::uint32_t colour,
                                  bool visible)
{
    return land.Shown().AddPoint("wp", engine::AltAboveGround, engine::PointKind::UserWaypoint,
                                 visible ? 1 : 0, engine::IconCone, colour, 0, lon, lat);
}

// A container item of one made-up read holding points at these positions.
geodoc::ItemRef LineItem(const std::shared_ptr<geodoc::ItemStore>& store, geodoc::ItemType type,
                         const std::vector<std::pair<const char*, const char*>>& positions)
{
    geodoc::GeoItem& line = store->At(store->New());
    line.Kind = geodoc::ItemKind::Container;
    line.ItemType = type;
    for (const auto& [lat, lon] : positions) {
        geodoc::GeoItem& point = store->At(store->New());
        point.Coord = {lat, lon, "0"};
        geodoc::MakePointNumbers(point);
        line.AddChild(point);
    }
    return geodoc::ItemRef(store, &line);
}

TEST_F(MapFormTest, ShownItemsAndVisibleUserWaypointsAreMarkedInTheirColours)
{
    withLand = true;
    engine::Land& land = harness->Land();
    land.Shown().ClearPoints();
    form->resize(4300, 2300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->BackBuffer.size() == QSize(4300, 2300); }));
    const QRgb red = qRgb(255, 0, 0), cyan = qRgb(0, 255, 255), blue = qRgb(0, 0, 255);
    AddUserWaypoint(land, 10, 20, engine::ColourOf(255, 0, 0), true);
    AddUserWaypoint(land, -10, -20, engine::ColourOf(0, 0, 255), false);
    // A route: cyan ends, a light blue point between them.
    const auto store = std::make_shared<geodoc::ItemStore>();
    land.Shown().ShowLine(LineItem(store, geodoc::ItemType::Route, {{"0", "0"}, {"0", "10"}, {"5", "10"}}));
    // A line over the 180th meridian: a segment's two cyan ends.
    land.Shown().ShowLine(LineItem(store, geodoc::ItemType::Segment, {{"-30", "179"}, {"-30", "-179"}}));

    form->OnTimerTick();
    Settle();
    SaveShot("map_items");
    const auto shown = [&](double lat, double lon) {
        return Shown(windows::ImagePixelOf(lat, lon, 4096, 2048));
    };
    const auto world = [&](double lat, double lon) {
        return World(windows::ImagePixelOf(lat, lon, 4096, 2048));
    };
    const MapPixel wp = windows::ImagePixelOf(10, 20, 4096, 2048);
    EXPECT_EQ(Shown(wp), red);
    EXPECT_EQ(Shown({wp.u + 1, wp.v + 1}), red);
    EXPECT_EQ(Shown({wp.u + 2, wp.v}), Black);
    EXPECT_EQ(Shown({wp.u - 2, wp.v - 2}), Black);
    EXPECT_EQ(Shown({wp.u + 3, wp.v}), World({wp.u + 3, wp.v}));
    EXPECT_EQ(shown(-10, -20), world(-10, -20));  // a hidden waypoint
    EXPECT_NE(shown(-10, -20), blue);
    EXPECT_EQ(shown(0, 0), cyan);  // the route's ends
    EXPECT_EQ(shown(5, 10), cyan);
    EXPECT_EQ(shown(0, 5), SkyBlue);  // its first stretch, in the colour it leads to
    EXPECT_EQ(shown(2.5, 10), cyan);  // the second stretch
    EXPECT_EQ(shown(-30, 179), cyan);
    EXPECT_EQ(shown(-30, 0), world(-30, 0));  // not across the whole map
    EXPECT_EQ(shown(-30, 90), world(-30, 90));

    // The marks go with the items.
    land.Shown().ClearLines();
    land.Shown().ClearPoints();
    form->OnTimerTick();
    Settle();
    EXPECT_EQ(shown(10, 20), world(10, 20));
    EXPECT_EQ(shown(0, 5), world(0, 5));
    EXPECT_EQ(form->BackBuffer.copy(102, 126, 4096, 2048), form->WorldBitmap);
}

}  // namespace
