// The main window as the user meets it: the start screen read back by its
// pixels, the sliding strip, the options menu, input reaching the camera and
// the tool windows following the main window.
#include "app/main_form.h"

#include "app/menu_strip.h"
#include "camera/camera.h"
#include "engine/land.h"
#include "ui/program.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>
#include <vector>

namespace {

// Exact zero in all three channels, so a single dim pixel counts as lit.
bool Black(QRgb p)
{
    return qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 0;
}

// The sum runs from 0 to 765. Tests use over 600 for near-white text and over 60 for any lit logo
// pixel.
int Brightness(QRgb p)
{
    return qRed(p) + qGreen(p) + qBlue(p);
}

class MainFormTest : public testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<app::MainForm>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // Frames are stepped by hand from here on.
        form->Loop->RenderTimer->stop();
        // The fade can start only after the logo texture exists, that is, when its id is non-zero.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Loop->LogoTexture != 0; }, 5000));
        // The counter rises by one per frame from here. Frames 1 to 10 give counters -9 to 0,
        // frame 47 gives 37, and frame 85 gives 75.
        form->Loop->FadeCounter = -10;
    }

    void TearDown() override { form.reset(); }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            form->Loop->Tick();
    }

    QImage Frame() { return form->OpenGLPanel->grabFramebuffer(); }

    // Colour at a point of the scene given from the lower left corner.
    static QRgb At(const QImage& frame, int x, int yFromBottom)
    {
        // Image rows run top down. At height 480, yFromBottom 0 reads row 479.
        return frame.pixel(x, frame.height() - 1 - yFromBottom);
    }

    void MoveTo(int x, int y, Qt::MouseButtons buttons = Qt::NoButton)
    {
        // No button triggers the move, but `buttons` tells the panel which ones are held. The
        // event is sent straight to the panel, so the real pointer never moves.
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), form->OpenGLPanel->mapToGlobal(QPointF(x, y)),
                         Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(form->OpenGLPanel, &move);
    }

    std::unique_ptr<app::MainForm> form;
};

TEST_F(MainFormTest, WindowAtStart)
{
    EXPECT_EQ(form->windowTitle(), "Veltrano");
    EXPECT_EQ(form->size(), QSize(640, 480));
    EXPECT_EQ(form->OpenGLPanel->geometry(), form->rect());
    // The strip is 162 wide and 30 high, flush with the right edge.
    EXPECT_EQ(form->MenuPanel->geometry(), QRect(640 - 162, 0, 162, 30));
    struct Button {
        QToolButton* button;
        int x;
        const char* hint;
    };
    // The buttons stand 26 pixels apart from x = 4, each 24 by 22 at y = 4.
    const Button buttons[] = {
        {form->PositionBt, 4, "Select geographic position"},
        {form->WorldMapBt, 30, "Show world map"},
        {form->LoadFilesBt, 56, "Open different file formats"},
        {form->UserWaypointsBt, 82, "Create and store waypoints"},
        {form->FeaturesBt, 108, "Select geographic features"},
        {form->OptionBt, 134, "More options..."},
    };
    for (const Button& b : buttons) {
        EXPECT_EQ(b.button->geometry(), QRect(b.x, 4, 24, 22)) << b.hint;
        EXPECT_EQ(b.button->toolTip(), b.hint);
        EXPECT_EQ(b.button->cursor().shape(), Qt::PointingHandCursor) << b.hint;
    }
    std::vector<QString> items;
    // Separators become "-", so their place in the order is checked too.
    for (const QAction* action : form->PopupMenu->actions())
        items.push_back(action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(items,
              (std::vector<QString>{"Enable Joystick support", "Track log recorder (KML)",
                                    "Save current view to JPG", "Lower resolution when drawing is slow",
                                    "Map data...", "-", "Quick help...", "About..."}));
    EXPECT_DOUBLE_EQ(form->Camera->Eye.X, -250);
    EXPECT_TRUE(form->Camera->MinAltitudeOn);
    EXPECT_TRUE(form->Camera->MaxAltitudeOn);
}

TEST_F(MainFormTest, StartScreenFadesInTheLogo)
{
    const int cx = 320, cy = 240;
    // Points inside the four quadrants of the logo, and their full colours.
    struct Sample {
        int x, y;
        int r, g, b;
    };
    // Counted from the bottom, the upper left quadrant is red, upper right green, lower left blue
    // and lower right white.
    const Sample samples[] = {{cx - 100, cy + 100, 230, 30, 30},
                              {cx + 100, cy + 100, 30, 200, 30},
                              {cx - 100, cy - 100, 30, 30, 230},
                              {cx + 100, cy - 100, 240, 240, 240}};

    // Counters -9 to 0 must leave every pixel black, help line included.
    for (int frame = 1; frame <= 10; ++frame) {
        Frames(1);
        const QImage image = Frame();
        int lit = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                lit += !Black(image.pixel(x, y));
        EXPECT_EQ(lit, 0) << "frame " << frame;
    }

    // The expected colour is the full colour scaled by counter over 75. For red, 230 * 37 / 75 is
    // 113 in integer arithmetic.
    Frames(37);  // frame 47: counter 37 of 75, about half bright
    QImage image = Frame();
    for (const Sample& s : samples) {
        const QRgb p = At(image, s.x, s.y);
        EXPECT_NEAR(qRed(p), s.r * 37 / 75, 8) << s.x << "," << s.y;
        EXPECT_NEAR(qBlue(p), s.b * 37 / 75, 8) << s.x << "," << s.y;
    }

    // At counter 74, white is at most about 240 * 74 / 75, or 236.8, below 238.
    Frames(37);  // frame 84: not quite full
    image = Frame();
    EXPECT_LT(qRed(At(image, cx + 100, cy - 100)), 240 - 2);

    for (int frame : {85, 86, 200}) {
        // Steps of 1, 1 and 114 frames reach frames 85, 86 and 200. Full colour must hold from
        // counter 75 on.
        Frames(frame == 85 ? 1 : frame == 86 ? 1 : 114);
        image = Frame();
        for (const Sample& s : samples) {
            const QRgb p = At(image, s.x, s.y);
            EXPECT_NEAR(qRed(p), s.r, 10) << "frame " << frame;
            EXPECT_NEAR(qGreen(p), s.g, 10) << "frame " << frame;
            EXPECT_NEAR(qBlue(p), s.b, 10) << "frame " << frame;
        }
    }
    // After 200 frames the counter still reads 75, so it stops rising at full brightness.
    EXPECT_EQ(form->Loop->FadeCounter, 75);

    // The help line: white text from x = 20 on the line 10 pixels up.
    int textPixels = 0;
    // Columns 0 to 19 of rows 8 to 21 stay black, so the text starts at x = 20.
    for (int y = 8; y < 22; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_TRUE(Black(At(image, x, y)));
    for (int y = 8; y < 22; ++y)
        for (int x = 20; x < 420; ++x)
            textPixels += Brightness(At(image, x, y)) > 600;
    EXPECT_GT(textPixels, 200);
}

TEST_F(MainFormTest, LogoStaysCentredAndUnscaledAtEverySize)
{
    // One hundred frames are past counter 75, so the logo is at full brightness.
    Frames(100);
    const QSize sizes[] = {{640, 480}, {1001, 777}, {450, 461}, {801, 523}};
    for (const QSize& size : sizes) {
        form->resize(size);
        // Processing events lets the resize reach the GL panel before the grab.
        QCoreApplication::processEvents();
        const QImage image = Frame();
        ASSERT_EQ(image.size(), size);
        // Bounding box of the lit pixels above the help line.
        int left = size.width(), right = -1, bottom = size.height(), top = -1;
        // Rows below 30 are skipped so the help line does not widen the box.
        for (int y = 30; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (Brightness(At(image, x, y)) > 60) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    bottom = std::min(bottom, y);
                    top = std::max(top, y);
                }
        // The box must be 400 by 400 around the centre. At 1001 by 777, cx is 500 and cy 388,
        // giving columns 300 to 699 and rows 188 to 587.
        const int cx = size.width() / 2, cy = size.height() / 2;
        EXPECT_EQ(left, cx - 200) << size.width() << "x" << size.height();
        EXPECT_EQ(right, cx + 199) << size.width() << "x" << size.height();
        EXPECT_EQ(bottom, cy - 200) << size.width() << "x" << size.height();
        EXPECT_EQ(top, cy + 199) << size.width() << "x" << size.height();
        // The strip stays right-aligned at every width.
        EXPECT_EQ(form->MenuPanel->x(), size.width() - 162);
    }
}

TEST_F(MainFormTest, ZeroHeightKeepsAViewportOfOne)
{
    // The GL context must be current for the glGet calls below.
    form->OpenGLPanel->makeCurrent();
    form->Loop->SetViewport(640, 0, 1);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble projection[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    form->OpenGLPanel->doneCurrent();
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 1);
    // A height of 0 must become a viewport of height 1, so no projection entry becomes infinite or
    // NaN.
    for (double value : projection)
        EXPECT_TRUE(std::isfinite(value));
    // 45 degrees vertical field of view at an aspect of 640 / 1.
    EXPECT_NEAR(projection[0], 1 / std::tan(22.5 * M_PI / 180) / 640, 1e-6);
}

TEST_F(MainFormTest, StripSlidesOutAndBackWithThePointer)
{
    const int w = form->width();
    // Each entry pairs the strip's y with its state after one frame. Here -1 is sliding out, 0 at
    // rest, 1 sliding in and 2 shown.
    const auto slide = [&](int frames) {
        std::vector<std::pair<int, int>> seen;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            seen.emplace_back(form->MenuPanel->y(), form->StripState);
        }
        return seen;
    };
    using Steps = std::vector<std::pair<int, int>>;

    // At its start position the strip stays until the pointer has been in
    // the hot zone and left it.
    MoveTo(w / 2, 200);
    EXPECT_EQ(slide(2), (Steps{{0, 0}, {0, 0}}));
    // Entering the hot zone starts sliding in. The strip already stands at 0, so one frame makes
    // it shown.
    MoveTo(w - 20, 10);
    EXPECT_EQ(form->StripState, app::StripSlidingIn);
    EXPECT_EQ(slide(1), (Steps{{0, 2}}));

    MoveTo(w - 174, 34);  // still inside: shown stays shown
    EXPECT_EQ(form->StripState, app::StripShown);
    // The zone's left edge lies between w - 175 and w - 174.
    MoveTo(w - 175, 10);  // just outside on the left
    EXPECT_EQ(form->StripState, app::StripSlidingOut);
    // The strip rises 4 pixels per frame to -24, and the frame after reaching it switches to at
    // rest.
    EXPECT_EQ(slide(7), (Steps{{-4, -1}, {-8, -1}, {-12, -1}, {-16, -1}, {-20, -1}, {-24, -1}, {-24, 0}}));

    MoveTo(w - 1, 0);
    // The corner pixel counts as inside. Six frames come back from -24 to 0, and the seventh shows
    // the strip.
    EXPECT_EQ(slide(7), (Steps{{-20, 1}, {-16, 1}, {-12, 1}, {-8, 1}, {-4, 1}, {0, 1}, {0, 2}}));
}

TEST_F(MainFormTest, StripReentryAndReversal)
{
    const int w = form->width();
    MoveTo(w - 20, 10);
    Frames(1);
    MoveTo(10, 300);  // slide out
    Frames(2);
    EXPECT_EQ(form->MenuPanel->y(), -8);
    // Entering while sliding out is ignored. Five more frames go -12, -16, -20, -24, then rest.
    MoveTo(w - 20, 10);  // back inside while sliding out: no effect
    EXPECT_EQ(form->StripState, app::StripSlidingOut);
    Frames(5);
    EXPECT_EQ(form->MenuPanel->y(), -24);
    EXPECT_EQ(form->StripState, app::StripAtRest);
    // After rest, a fresh move inside is needed. Two frames give -20 and -16.
    MoveTo(w - 21, 11);  // the next move inside starts the slide in
    EXPECT_EQ(form->StripState, app::StripSlidingIn);
    Frames(2);
    EXPECT_EQ(form->MenuPanel->y(), -16);
    // Leaving mid-slide reverses at once, so the next frame goes from -16 to -20.
    MoveTo(10, 300);  // leaving reverses at once
    EXPECT_EQ(form->StripState, app::StripSlidingOut);
    Frames(1);
    EXPECT_EQ(form->MenuPanel->y(), -20);
}

TEST_F(MainFormTest, OptionsMenuEnablesItemsOnlyOnceTheTerrainIsShown)
{
    struct Case {
        bool terrainReady;
        bool joystickFailed;
        bool joystick, track, view;
    };
    // Without terrain all three items are off. With terrain, track and view are on, and the
    // joystick is on only if it has not failed.
    const Case cases[] = {
        {false, false, false, false, false},
        {false, true, false, false, false},
        {true, true, false, true, true},
        {true, false, true, true, true},
    };
    ASSERT_TRUE(form->Land);
    for (const Case& c : cases) {
        // The first move places the engine (the cases come unplaced first).
        if (c.terrainReady && !form->TerrainReady())
            form->GoToPosition(-16.5, -68.15);
        ASSERT_EQ(form->TerrainReady(), c.terrainReady);
        form->Camera->JoystickFailed = c.joystickFailed;
        QTest::mouseClick(form->OptionBt, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->PopupMenu));
        // The menu opens at the centre of OptionBt, in global coordinates.
        EXPECT_EQ(form->PopupMenu->pos(), form->OptionBt->mapToGlobal(form->OptionBt->rect().center()));
        EXPECT_EQ(form->JoystickBt->isEnabled(), c.joystick);
        EXPECT_EQ(form->SaveTrackingBt->isEnabled(), c.track);
        EXPECT_EQ(form->SaveViewBt->isEnabled(), c.view);
        EXPECT_TRUE(form->QuickHelpBt->isEnabled());
        EXPECT_TRUE(form->AboutBt->isEnabled());
        // The menu is closed so the next case waits for a fresh showing.
        form->PopupMenu->close();
    }
}

TEST_F(MainFormTest, JoystickItemSwitchesTheJoystick)
{
    // Each trigger toggles both the check mark and the camera's joystick flag.
    form->JoystickBt->trigger();
    EXPECT_TRUE(form->JoystickBt->isChecked());
    EXPECT_TRUE(form->Camera->JoystickEnabled);
    form->JoystickBt->trigger();
    EXPECT_FALSE(form->Camera->JoystickEnabled);
}

TEST_F(MainFormTest, KeysReachTheCameraWhateverHasTheFocus)
{
    QWindow* window = form->windowHandle();
    // The keys go to the window while a button has the focus, so the window itself must pass them
    // to the camera.
    form->OptionBt->setFocus();
    QTest::keyPress(window, Qt::Key_Up);
    // Each Step while Up is held adds 5 to the speed. It reads 5, then 10 across the repeat, and
    // drops by 5 after the real release.
    form->Camera->Step();
    EXPECT_EQ(form->Camera->ForwardSpeed, 5);
    // An auto-repeat release while the key is held keeps it held.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(window, &repeat);
    form->Camera->Step();
    EXPECT_EQ(form->Camera->ForwardSpeed, 10);
    QTest::keyRelease(window, Qt::Key_Up);
    form->Camera->Step();
    EXPECT_EQ(form->Camera->ForwardSpeed, 5);

    // Keys whose Qt codes equal the arrows' virtual-key codes ("%" is 37).
    for (Qt::Key key : {Qt::Key_Percent, Qt::Key_Ampersand, Qt::Key_Apostrophe, Qt::Key_ParenLeft})
        QTest::keyPress(window, key);
    QTest::keyPress(window, Qt::Key_Escape);
    // The speed was 5 before these presses. After them, and three steps, both speeds read 0, so
    // none of these keys acts as an arrow.
    for (int i = 0; i < 3; ++i)
        form->Camera->Step();
    EXPECT_EQ(form->Camera->ForwardSpeed, 0);
    EXPECT_EQ(form->Camera->LateralSpeed, 0);
}

TEST_F(MainFormTest, F3TogglesTheFrameTimeLine)
{
    // Yellow text pixels in the bottom right corner, where the line stands.
    auto yellowInCorner = [&] {
        const QImage frame = Frame();
        int count = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = frame.width() - 200; x < frame.width(); ++x) {
                const QRgb p = At(frame, x, y);
                // Yellow here means red and green over 200 and blue under 80, within the bottom 20
                // rows and the last 200 columns.
                count += qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 80;
            }
        return count;
    };
    QWindow* window = form->windowHandle();
    Frames(3);
    // The frame time line is off at start.
    EXPECT_EQ(yellowInCorner(), 0);
    QTest::keyPress(window, Qt::Key_F3);
    EXPECT_TRUE(form->Loop->ShowFrameTime);
    Frames(3);
    EXPECT_GT(yellowInCorner(), 20);
    // A held key's repeats do not switch it back and forth.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier, QString(), true);
    // An auto-repeat press must leave the line on.
    QApplication::sendEvent(window, &repeat);
    EXPECT_TRUE(form->Loop->ShowFrameTime);
    // A second real press turns the line off.
    QTest::keyPress(window, Qt::Key_F3);
    Frames(3);
    EXPECT_EQ(yellowInCorner(), 0);
    // The key moves nothing.
    form->Camera->Step();
    EXPECT_EQ(form->Camera->ForwardSpeed, 0);
}

TEST_F(MainFormTest, MenuItemTurnsDynamicResolutionOffAndOn)
{
    EXPECT_TRUE(form->DynamicResolutionBt->isChecked());
    EXPECT_TRUE(form->Loop->DynamicResolution());
    form->DynamicResolutionBt->trigger();
    EXPECT_FALSE(form->Loop->DynamicResolution());
    // With dynamic resolution off, the render scale reads 1.0.
    EXPECT_EQ(form->Loop->RenderScale(), 1.0);
    form->DynamicResolutionBt->trigger();
    EXPECT_TRUE(form->Loop->DynamicResolution());
}

TEST_F(MainFormTest, MouseAndWheelReachTheCamera)
{
    QTest::mousePress(form->OpenGLPanel, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    // A drag of 30 right and 10 down gives heading 3 and pitch -1.
    MoveTo(130, 110, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(form->Camera->Heading, 3);
    EXPECT_DOUBLE_EQ(form->Camera->Pitch, -1);
    QTest::mouseRelease(form->OpenGLPanel, Qt::LeftButton, Qt::NoModifier, QPoint(130, 110));
    // After the release, moves that report the button held no longer turn the camera.
    MoveTo(200, 200, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(form->Camera->Heading, 3);

    // One wheel notch, 120 units, gives a climb rate of 30.
    QWheelEvent wheel(QPointF(50, 50), form->OpenGLPanel->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form->OpenGLPanel, &wheel);
    EXPECT_EQ(form->Camera->ClimbRate, 30);
}

// Stands in for a tool window: sets its flag while it exists.
QWidget* MakeToolWindow(app::MainForm* owner, bool& flag, int& made)
{
    // With Qt::Window, the widget is a separate top-level window owned by the form.
    // WA_DeleteOnClose deletes it on close, and its destroyed signal then clears the flag.
    auto* window = new QWidget(owner, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(200, 150);
    flag = true;
    ++made;
    QObject::connect(window, &QObject::destroyed, [&flag] { flag = false; });
    return window;
}

TEST_F(MainFormTest, ToolWindowsExistOnceAndFollowTheMainWindow)
{
    int maps = 0, loads = 0, waypoints = 0;
    // Replacing the factories lets the counters show how often each window is made.
    form->Tools.MakeMapForm = [&](app::MainForm* owner) {
        return MakeToolWindow(owner, owner->Tools.Flags.MapFormOpen, maps);
    };
    form->Tools.MakeLoadForm = [&](app::MainForm* owner) {
        return MakeToolWindow(owner, owner->Tools.Flags.LoadFormOpen, loads);
    };
    form->Tools.MakeUserWpForm = [&](app::MainForm* owner) {
        return MakeToolWindow(owner, owner->Tools.Flags.UserWpFormOpen, waypoints);
    };
    QTest::mouseClick(form->WorldMapBt, Qt::LeftButton);
    // The second click reuses the open map window, so maps stays 1.
    QTest::mouseClick(form->WorldMapBt, Qt::LeftButton);
    QTest::mouseClick(form->LoadFilesBt, Qt::LeftButton);
    QTest::mouseClick(form->UserWaypointsBt, Qt::LeftButton);
    EXPECT_EQ(maps, 1);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(waypoints, 1);
    ASSERT_TRUE(form->Tools.MapForm && form->Tools.LoadForm && form->Tools.UserWpForm);
    EXPECT_TRUE(form->Tools.MapForm->isVisible());
    EXPECT_EQ(form->Tools.MapForm->parentWidget(), form.get());

    // Minimising hides every tool window, and restoring shows them again.
    form->setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(form->Tools.MapForm->isVisible());
    EXPECT_FALSE(form->Tools.LoadForm->isVisible());
    EXPECT_FALSE(form->Tools.UserWpForm->isVisible());
    form->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(form->Tools.MapForm->isVisible());
    EXPECT_TRUE(form->Tools.LoadForm->isVisible());
    EXPECT_TRUE(form->Tools.UserWpForm->isVisible());

    // Closing the main window closes the open-file and world map windows.
    form->close();
    // Running the deferred deletions makes the closed windows emit destroyed, which clears their
    // flags.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form->Tools.Flags.MapFormOpen);
    EXPECT_FALSE(form->Tools.Flags.LoadFormOpen);
    EXPECT_FALSE(form->isVisible());
}

}  // namespace
