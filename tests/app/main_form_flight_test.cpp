// The program's main window with the terrain engine in it, used as a new
// user would: open the position panel, press Select on the start position,
// watch the terrain come in, fly with the arrow keys, close during a load.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/main_form.h"
#include "app/position_panel.h"
#include "camera/camera.h"
#include "engine/land.h"
#include "ui/program.h"

namespace {

class MainFormFlight : public testing::Test {
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    void SetUp() override
    {
        form = std::make_unique<app::MainForm>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Land != nullptr; }, 5000));
    }

    void TearDown() override { form.reset(); }

    // Lets the window's own timer run frames until `done` holds.
    bool RunUntil(const std::function<bool()>& done, int ms = 30000) { return QTest::qWaitFor(done, ms); }

    bool BlockReady()
    {
        engine::Land& land = *form->Land;
        return land.BlockBuilt();
    }

    void Save(const QImage& image, const char* name)
    {
        const QString folder = qEnvironmentVariable("VELTRANO_TEST_SHOTS");
        if (!folder.isEmpty())
            image.save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }

    std::unique_ptr<app::MainForm> form;
};

TEST_F(MainFormFlight, SelectOnTheStartPositionShowsTerrainAndArrowsFly)
{
    // The fields hold the start position from the beginning.
    EXPECT_TRUE(form->PositionPanel->SelectBt->isEnabled());
    EXPECT_FALSE(form->PositionPanel->ResetBt->isEnabled());
    QTest::mouseClick(form->PositionBt, Qt::LeftButton);
    ASSERT_TRUE(form->PositionPanel->isVisible());
    EXPECT_FALSE(form->TerrainReady());
    QTest::mouseClick(form->PositionPanel->SelectBt, Qt::LeftButton);
    EXPECT_TRUE(form->TerrainReady());
    // The panel closed and shows where the move went.
    EXPECT_FALSE(form->PositionPanel->isVisible());
    EXPECT_TRUE(form->PositionPanel->ResetBt->isEnabled());
    ASSERT_TRUE(RunUntil([&] { return form->Land->LoaderBusy(); }));
    Save(form->OpenGLPanel->grabFramebuffer(), "window_loading");
    ASSERT_TRUE(RunUntil([&] { return BlockReady(); }));
    QTest::qWait(300);
    const QImage terrain = form->OpenGLPanel->grabFramebuffer();
    Save(terrain, "window_terrain");
    int dark = 0;
    for (int y = terrain.height() / 2; y < terrain.height() - 30; ++y)
        for (int x = 60; x < terrain.width() - 60; ++x)
            dark += qGray(terrain.pixel(x, y)) < 8;
    EXPECT_LT(dark, 200);
    const auto& readout = form->Land->Readout();
    EXPECT_GT(readout.GroundElevation, 3000);
    EXPECT_LT(readout.GroundElevation, 5000);

    // Up arrow held: the eye goes north, terrain streams in. The distance
    // grows with the frames the timer gets, so a busy machine takes longer.
    const double startX = form->Camera->Eye.X;
    QTest::keyPress(form->windowHandle(), Qt::Key_Up);
    const bool flown = QTest::qWaitFor([&] { return form->Camera->Eye.X > startX + 100; }, 15000);
    QTest::keyRelease(form->windowHandle(), Qt::Key_Up);
    EXPECT_TRUE(flown) << "flown " << form->Camera->Eye.X - startX;
    Save(form->OpenGLPanel->grabFramebuffer(), "window_flown");
}

TEST_F(MainFormFlight, ClosingWhileLoadingEndsCleanly)
{
    form->GoToPosition(45.5, 10.5);
    ASSERT_TRUE(RunUntil([&] { return form->Land->LoaderBusy(); }));
    form->close();
    EXPECT_EQ(form->Land, nullptr);
    EXPECT_FALSE(form->TerrainReady());
}

}  // namespace
