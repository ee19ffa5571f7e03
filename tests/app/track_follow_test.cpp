// Following a track from the open-file window in the program's main window
// over the built-in world: the command, the chase behind the traveller, the
// keys, the overlay's line in the frame, jumps to a distance and the end.
#include "app/track_follow.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>

#include "app/main_form.h"
#include "app/message_box_recorder.h"
#include "camera/camera.h"
#include "engine/land.h"
#include "engine/scene_frame.h"
#include "windows/item_tree_model.h"
#include "windows/load_form.h"

namespace {

using windows::LoadForm;

// A walk north from La Paz, a fix a minute 100 m apart (6 km/h), and a
// route without times.
QByteArray TestGpx()
{
    QByteArray gpx = R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
<rte><name>Lonely</name><rtept lat="-16.5" lon="-68.1"/></rte>
<trk><name>Walk</name><trkseg>
)";
    for (int i = 0; i <= 10; ++i)
        gpx += QStringLiteral(
                   "<trkpt lat=\"%1\" lon=\"-68.13\"><ele>3600</ele><time>2024-05-01T10:%2:00Z</time>"
                   "</trkpt>\n")
                   .arg(-16.5 + i * 100 / 110574.0, 0, 'f', 7)
                   .arg(i, 2, 10, QChar('0'))
                   .toUtf8();
    gpx += "</trkseg></trk>\n</gpx>\n";
    return gpx;
}

class FollowTrack : public testing::Test {
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        gpx = folder.filePath("walk.gpx");
        QFile file(gpx);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(TestGpx());
        file.close();
        form = std::make_unique<app::MainForm>();
        const QString samples = folder.path();
        form->Tools.MakeLoadForm = [samples](app::MainForm* owner) {
            auto* window = new LoadForm(owner, owner->Tools.Flags, [owner] { return owner->Land.get(); });
            window->SampleFolder = samples;
            window->FollowLine = [owner](const geodoc::ItemRef& line) { return owner->FollowTrack(line); };
            return window;
        };
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Land != nullptr; }, 5000));
        form->Tools.OpenFileInLoadForm(gpx);
        ASSERT_TRUE(Window());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.boxes.empty(); }, 5000));
        boxes.boxes.clear();
    }

    void TearDown() override { form.reset(); }

    LoadForm* Window() { return static_cast<LoadForm*>(form->Tools.LoadForm.data()); }

    void Select(const std::string& name)
    {
        const geodoc::ItemTree& tree = Window()->Tree();
        for (geodoc::ItemTree::NodeId node = 1; node <= tree.NodeCount(); ++node)
            if (tree.Item(node) && tree.Item(node)->Name.str() == name) {
                const QModelIndex index = Window()->Model->IndexOf(node);
                Window()->TreeView->scrollTo(index);
                Window()->TreeView->setCurrentIndex(index);
                return;
            }
        ADD_FAILURE() << "no item " << name;
    }

    // The walk's fix `metres` north of its start, in the scene.
    engine::ScenePoint WalkPoint(double metres) const
    {
        return engine::GeoToScene(form->Land->Frame(), -16.5 + metres / 110574.0, -68.13);
    }

    // The eye is south of the point at the chase's level distance, on its
    // meridian.
    void ExpectBehind(double metres) const
    {
        const engine::ScenePoint p = WalkPoint(metres);
        const double level = engine::ChaseDistanceM / engine::MetresPerUnit *
                             std::cos(engine::ChasePitch * std::acos(-1) / 180);
        EXPECT_NEAR(form->Camera->Eye.X, p.X - level, 0.05);
        EXPECT_NEAR(form->Camera->Eye.Z, p.Z, 0.05);
        EXPECT_NEAR(form->Camera->Heading, 0, 0.5);
    }

    void Key(Qt::Key key) { QTest::keyClick(form->windowHandle(), key); }

    // Pixels of the replay line's pale yellow in the bottom middle of the
    // frame, and of the traveller's red dot anywhere.
    struct Marks {
        int line = 0;
        int dot = 0;
    };
    Marks ReplayPixels()
    {
        const QImage frame = form->OpenGLPanel->grabFramebuffer();
        Marks marks;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const QRgb c = frame.pixel(x, y);
                if (qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) >= 140 && qBlue(c) <= 165 &&
                    y >= frame.height() - 30 && x >= frame.width() / 4 && x < frame.width() * 3 / 4)
                    ++marks.line;
                if (qRed(c) == 255 && qGreen(c) >= 45 && qGreen(c) <= 56 && qBlue(c) >= 20 && qBlue(c) <= 30)
                    ++marks.dot;
            }
        return marks;
    }

    QTemporaryDir folder;
    QString gpx;
    MessageBoxRecorder boxes;
    std::unique_ptr<app::MainForm> form;
};

TEST_F(FollowTrack, ChasesTheWalkWithKeysJumpsAndEnd)
{
    LoadForm* window = Window();
    Select("Walk");
    // Nothing to follow before the terrain exists.
    EXPECT_FALSE(window->FollowBt->isEnabled());
    window->GoToBt->click();
    ASSERT_TRUE(form->Land->TerrainReady());
    Select("Lonely");
    Select("Walk");
    ASSERT_TRUE(window->FollowBt->isEnabled());
    EXPECT_EQ(ReplayPixels().line, 0);
    EXPECT_EQ(ReplayPixels().dot, 0);

    window->FollowBt->click();
    app::TrackFollow& follow = *form->Follow;
    ASSERT_TRUE(follow.Active());
    QSignalSpy distances(&follow, &app::TrackFollow::DistanceChanged);
    QSignalSpy finished(&follow, &app::TrackFollow::Finished);
    // Paused while the terrain around loads; then the frame loop stops and
    // the test moves the clock itself.
    Key(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Land->BlockBuilt(); }, 60000));
    form->Loop->RenderTimer->stop();
    ExpectBehind(0);
    EXPECT_EQ(form->Land->ReplayLine(), "FOLLOWING x10  10:00:00  0.00 km  6.0 km/h  PAUSED");
    Key(Qt::Key_Space);
    EXPECT_EQ(form->Land->ReplayLine(), "FOLLOWING x10  10:00:00  0.00 km  6.0 km/h");
    const Marks during = ReplayPixels();
    EXPECT_GT(during.line, 20);
    EXPECT_GT(during.dot, 20);
    ASSERT_TRUE(form->Land->ReplayMark());
    EXPECT_NEAR(form->Land->ReplayMark()->X, WalkPoint(0).X, 0.01);
    EXPECT_NEAR(form->Land->ReplayMark()->Z, WalkPoint(0).Z, 0.01);

    // x10: 30 s of real time are five minutes of the walk.
    follow.Advance(30);
    ExpectBehind(500);
    EXPECT_EQ(form->Land->ReplayLine(), "FOLLOWING x10  10:05:00  0.50 km  6.0 km/h");
    ASSERT_FALSE(distances.isEmpty());
    EXPECT_NEAR(distances.last().at(0).toDouble(), 500, 1);

    // Keys: faster, paused, slower, resumed.
    Key(Qt::Key_Plus);
    EXPECT_EQ(follow.Clock()->Factor(), 60);
    Key(Qt::Key_Space);
    follow.Advance(5);
    ExpectBehind(500);
    EXPECT_EQ(form->Land->ReplayLine(), "FOLLOWING x60  10:05:00  0.50 km  6.0 km/h  PAUSED");
    Key(Qt::Key_Minus);
    Key(Qt::Key_Minus);
    Key(Qt::Key_Space);
    EXPECT_EQ(follow.Clock()->Factor(), 1);
    follow.Advance(6);
    ExpectBehind(510);

    // The user's turn stays while the chase goes on.
    form->Camera->MouseDown(100, 100);
    form->Camera->MouseMove(250, 100, Qt::LeftButton);
    form->Camera->MouseUp();
    follow.Advance(6);
    EXPECT_NEAR(form->Camera->Heading, 15, 0.5);
    form->Camera->MouseDown(250, 100);
    form->Camera->MouseMove(100, 100, Qt::LeftButton);
    form->Camera->MouseUp();

    // A profile chart's jump.
    follow.JumpToDistance(800);
    ExpectBehind(800);
    EXPECT_NEAR(distances.last().at(0).toDouble(), 800, 1);
    EXPECT_NEAR(follow.Clock()->Time(), 480, 1);
    EXPECT_TRUE(form->Land->ReplayLine().ends_with("  0.80 km  6.0 km/h")) << form->Land->ReplayLine();

    // The end: the replay stops and the camera stays behind the last fix.
    Key(Qt::Key_Plus);
    follow.Advance(60);
    EXPECT_FALSE(follow.Active());
    EXPECT_EQ(finished.count(), 1);
    ExpectBehind(1000);
    EXPECT_EQ(form->Land->ReplayLine(), "");
    form->Camera->Step();
    ExpectBehind(1000);
    EXPECT_EQ(ReplayPixels().line, 0);
    EXPECT_EQ(ReplayPixels().dot, 0);
    EXPECT_FALSE(form->Land->ReplayMark());

    // Escape ends a replay before anything else.
    window->FollowBt->click();
    ASSERT_TRUE(follow.Active());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(follow.Active());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(FollowTrack, LineOfOnePointIsRefused)
{
    LoadForm* window = Window();
    Select("Lonely");
    window->GoToBt->click();
    ASSERT_TRUE(form->Land->TerrainReady());
    Select("Walk");
    Select("Lonely");
    ASSERT_TRUE(window->FollowBt->isEnabled());
    window->FollowBt->click();
    EXPECT_FALSE(form->Follow->Active());
    ASSERT_EQ(boxes.boxes.size(), 1U);
    EXPECT_TRUE(boxes.boxes[0].text.contains(QStringLiteral("No enough waypoints...")))
        << boxes.boxes[0].text.toStdString();
}

}  // namespace
