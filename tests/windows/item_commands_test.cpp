// The open-file window's commands with the program's main window and the
// built-in world: a file named as on the command line, waypoints, folders,
// routes and tracks shown on the terrain and taken off again, the names of
// long lines, going to items before and after the terrain exists, and items
// that stay drawn while the window closes or another file is read, and the
// Profile window's marks and flights on the terrain. Labels are checked in
// the window's frames.
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <optional>

#include "app/main_form.h"
#include "app/message_box_recorder.h"
#include "camera/camera.h"
#include "engine/land.h"
#include "geodoc/point_numbers.h"
#include "resources/resource_lookup.h"
#include "ui/program.h"
#include "windows/item_tree_model.h"
#include "windows/load_form.h"
#include "windows/profile_form.h"

namespace {

using geodoc::ItemTree;
using windows::LoadForm;

QByteArray RoutePoints(int count, double lat0)
{
    QByteArray points;
    for (int i = 0; i < count; ++i)
        points += QStringLiteral("<rtept lat=\"%1\" lon=\"%2\"><name>P%3</name></rtept>\n")
                      .arg(lat0 + i * 0.0001, 0, 'f', 5)
                      .arg(-68.1 + i * 0.0001, 0, 'f', 5)
                      .arg(i + 1)
                      .toUtf8();
    return points;
}

QByteArray TestGpx()
{
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
<wpt lat="-16.2700" lon="-68.1300"><ele>4800</ele><name>Huayna Potosí</name><desc>Glacier camp</desc></wpt>
<wpt lat="-16.4955" lon="-68.1336"><ele>3640</ele><name>Plaza Murillo</name></wpt>
<wpt lat="-16.5100" lon="-68.1700"><ele>4000</ele><name>El Alto</name></wpt>
<rte><name>Lonely</name><rtept lat="-16.5" lon="-68.1"><name>Only</name></rtept></rte>
<rte><name>Five hundred</name>
)") + RoutePoints(500, -16.6) +
           QByteArray(R"(</rte>
<rte><name>Five hundred one</name>
)") + RoutePoints(501, -16.7) +
           QByteArray(R"(</rte>
<trk><name>Stroll</name><trkseg><trkpt lat="-16.50" lon="-68.13"><ele>3600</ele></trkpt></trkseg></trk>
</gpx>
)");
}

class ItemCommands : public testing::Test {
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        gpx = folder.filePath("test.gpx");
        QFile file(gpx);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(TestGpx());
        file.close();
        form = std::make_unique<app::MainForm>();
        const QString samples = folder.path();
        form->Tools.MakeLoadForm = [samples](app::MainForm* owner) {
            auto* window = new LoadForm(owner, owner->Tools.Flags, [owner] { return owner->Land.get(); });
            window->SampleFolder = samples;
            return window;
        };
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Land != nullptr; }, 5000));
    }

    void TearDown() override { form.reset(); }

    LoadForm* Window() { return static_cast<LoadForm*>(form->Tools.LoadForm.data()); }

    // Opens the window with the test file, as the command line does, and
    // answers the sample notice.
    void OpenTestFile()
    {
        form->Tools.OpenFileInLoadForm(gpx);
        ASSERT_TRUE(Window());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.boxes.empty(); }, 5000));
        boxes.boxes.clear();
    }

    // The node of the item of that name.
    ItemTree::NodeId Node(const std::string& name)
    {
        const ItemTree& tree = Window()->Tree();
        for (ItemTree::NodeId node = 1; node <= tree.NodeCount(); ++node)
            if (tree.Item(node) && tree.Item(node)->Name.str() == name)
                return node;
        ADD_FAILURE() << "no item " << name;
        return ItemTree::NoNode;
    }

    // Selects the node of that name, opening its parents as a user would.
    void Select(const std::string& name)
    {
        const QModelIndex index = Window()->Model->IndexOf(Node(name));
        Window()->TreeView->scrollTo(index);
        Window()->TreeView->setCurrentIndex(index);
    }

    void Key(Qt::Key key) { QTest::keyClick(Window()->TreeView, key); }

    // Shown waypoints of that name.
    std::vector<engine::WayPoint*> Shown(const std::string& name)
    {
        std::vector<engine::WayPoint*> found;
        for (const auto& p : form->Land->Shown().Points())
            if (p->PointKind == engine::PointKind::LoadedWaypoint && p->Name == name)
                found.push_back(p.get());
        return found;
    }

    std::optional<QPoint> Anchor(const engine::WayPoint& p)
    {
        form->OpenGLPanel->makeCurrent();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        form->Camera->Look();
        GLdouble model[16], projection[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLdouble x, y, z;
        const double s = std::clamp(p.DisplaySize / 800.0, 0.02, 1.0);
        const bool in =
            gluProject(p.X, p.Y + 100 * s, p.Z, model, projection, viewport, &x, &y, &z) && z > 0 && z < 1;
        form->OpenGLPanel->doneCurrent();
        if (!in)
            return std::nullopt;
        return QPoint(static_cast<int>(x), viewport[3] - 1 - static_cast<int>(y));
    }

    // Pixels of the cream label colour in the box where a label starts.
    static int CreamPixels(const QImage& image, QPoint at)
    {
        int count = 0;
        for (int y = at.y() - 12; y <= at.y() + 2; ++y)
            for (int x = at.x(); x <= at.x() + 60; ++x)
                if (image.valid(x, y)) {
                    const QRgb c = image.pixel(x, y);
                    if (qRed(c) >= 250 && qGreen(c) >= 245 && qBlue(c) >= 230 && qBlue(c) <= 245)
                        ++count;
                }
        return count;
    }

    void Save(const QImage& image, const char* name)
    {
        const QString shots = qEnvironmentVariable("VELTRANO_TEST_SHOTS");
        if (!shots.isEmpty())
            image.save(shots + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }

    QTemporaryDir folder;
    QString gpx;
    MessageBoxRecorder boxes;
    std::unique_ptr<app::MainForm> form;
};

TEST_F(ItemCommands, CommandLineFileGoToAndShowDrawTheLabel)
{
    OpenTestFile();
    LoadForm* window = Window();
    EXPECT_TRUE(form->Tools.Flags.LoadFormOpen);
    ASSERT_FALSE(window->Tree().Empty());
    EXPECT_TRUE(window->TreeView->isExpanded(window->Model->index(0, 0)));

    Select("Huayna Potosí");
    const QString info = window->CmtMemo->toPlainText();
    EXPECT_TRUE(info.startsWith(QStringLiteral("Name: Huayna Potosí\nDesc: Glacier camp")))
        << info.toStdString();
    EXPECT_TRUE(info.contains("Position:\n  Lat: -16.2700\n  Lon: -68.1300\n  Alt: 4800"))
        << info.toStdString();
    // Before the terrain exists only the go-to button is offered; Enter
    // starts the view there.
    EXPECT_TRUE(window->GoToBt->isEnabled());
    EXPECT_FALSE(window->ShowBt->isEnabled());
    EXPECT_FALSE(form->Land->TerrainReady());
    Key(Qt::Key_Return);
    ASSERT_TRUE(form->Land->TerrainReady());
    QTest::qWait(100);
    EXPECT_DOUBLE_EQ(form->Land->Frame().OriginLat, -16.27);
    EXPECT_DOUBLE_EQ(form->Land->Frame().OriginLon, -68.13);
    EXPECT_TRUE(window->ShowBt->isEnabled());

    Key(Qt::Key_Space);
    const auto shown = Shown("Huayna Potosí");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->Colour, engine::ColourOf(255, 251, 240));
    EXPECT_EQ(shown[0]->Icon, engine::IconSphere);
    EXPECT_TRUE(window->CmtMemo->toPlainText().endsWith("< ON MAP >"));
    EXPECT_TRUE(window->RemoveBt->isEnabled());
    EXPECT_FALSE(window->ShowBt->isEnabled());
    EXPECT_EQ(window->Model->data(window->Model->IndexOf(Node("Huayna Potosí")), Qt::ForegroundRole)
                  .value<QColor>(),
              QColor(255, 0, 0));

    // Looked at from a step back, the label stands in the frame.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown[0]->Clamped; }, 60000));
    // X north, Y up, Z east: from 600 units south, a little above it,
    // looking north.
    form->Camera->Setup({shown[0]->X - 600, shown[0]->Y + 120, shown[0]->Z, 0, 0, 1000, 0, 10000});
    QTest::qWait(1500);
    const QImage with = form->OpenGLPanel->grabFramebuffer();
    Save(with, "load_form_waypoint");
    const auto at = Anchor(*shown[0]);
    ASSERT_TRUE(at);
    EXPECT_GT(CreamPixels(with, *at), 15);

    // Delete takes it off again.
    Key(Qt::Key_Delete);
    EXPECT_TRUE(Shown("Huayna Potosí").empty());
    EXPECT_EQ(window->Model->data(window->Model->IndexOf(Node("Huayna Potosí")), Qt::ForegroundRole)
                  .value<QColor>(),
              QColor(Qt::black));
    QTest::qWait(100);
    const QImage without = form->OpenGLPanel->grabFramebuffer();
    EXPECT_LT(CreamPixels(without, *at), 3);
}

TEST_F(ItemCommands, FolderShowsTheRestAndOffersWhatItsWaypointsAllow)
{
    OpenTestFile();
    LoadForm* window = Window();
    Select("Plaza Murillo");
    Key(Qt::Key_Return);
    ASSERT_TRUE(form->Land->TerrainReady());
    // Delete on a waypoint that is not shown does nothing.
    const std::size_t before = form->Land->Shown().Points().size();
    Key(Qt::Key_Delete);
    EXPECT_EQ(form->Land->Shown().Points().size(), before);
    Key(Qt::Key_Space);
    ASSERT_EQ(Shown("Plaza Murillo").size(), 1u);

    Select("Waypoints");
    EXPECT_TRUE(window->ShowBt->isEnabled());
    EXPECT_TRUE(window->RemoveBt->isEnabled());
    window->ShowBt->click();
    EXPECT_EQ(Shown("Plaza Murillo").size(), 1u);
    EXPECT_EQ(Shown("Huayna Potosí").size(), 1u);
    EXPECT_EQ(Shown("El Alto").size(), 1u);
    EXPECT_FALSE(window->ShowBt->isEnabled());
    EXPECT_TRUE(window->RemoveBt->isEnabled());
    EXPECT_TRUE(window->GroundBt->isEnabled());
    EXPECT_FALSE(window->GoToBt->isEnabled());

    // Clamping lays the shown points on the ground again.
    window->GroundBt->click();
    for (const char* name : {"Plaza Murillo", "Huayna Potosí", "El Alto"}) {
        EXPECT_EQ(Shown(name)[0]->AltKind, engine::AltAboveGround) << name;
        EXPECT_EQ(Shown(name)[0]->Alt, 0) << name;
    }

    Select("El Alto");
    window->RemoveBt->click();
    Select("Waypoints");
    EXPECT_TRUE(window->ShowBt->isEnabled());
    EXPECT_TRUE(window->RemoveBt->isEnabled());
    window->RemoveBt->click();
    EXPECT_TRUE(Shown("Plaza Murillo").empty());
    EXPECT_TRUE(Shown("Huayna Potosí").empty());
    EXPECT_FALSE(window->RemoveBt->isEnabled());
}

TEST_F(ItemCommands, LinesAndTheirNames)
{
    OpenTestFile();
    LoadForm* window = Window();
    Select("Plaza Murillo");
    Key(Qt::Key_Return);
    ASSERT_TRUE(form->Land->TerrainReady());

    // A route of one point is refused; double-clicking a route does nothing.
    Select("Lonely");
    QTest::mouseDClick(window->TreeView->viewport(), Qt::LeftButton, {},
                       window->TreeView->visualRect(window->TreeView->currentIndex()).center());
    EXPECT_TRUE(form->Land->Shown().Lines().empty());
    window->ShowBt->click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].informativeText, "The selected route or tack must have at least two points.");
    EXPECT_TRUE(boxes.boxes[0].text.contains("No enough waypoints..."));
    EXPECT_TRUE(form->Land->Shown().Lines().empty());

    // A track goes to the engine whatever its number of points.
    Select("Stroll");
    window->ShowBt->click();
    ASSERT_EQ(form->Land->Shown().Lines().size(), 1u);
    EXPECT_EQ(form->Land->Shown().Lines()[0]->Points.size(), 1u);
    EXPECT_TRUE(window->ToggleWpNameBt->isEnabled());
    EXPECT_EQ(window->Model->data(window->Model->IndexOf(Node("Stroll")), Qt::ForegroundRole).value<QColor>(),
              QColor(0, 0, 255));

    // 500 names need no question; 501 do, and the question names them.
    boxes.boxes.clear();
    Select("Five hundred");
    window->ShowBt->click();
    engine::ItemGroup* five = form->Land->Shown().Lines().back().get();
    EXPECT_EQ(five->ShowAllNames, 0);
    window->ToggleWpNameBt->click();
    EXPECT_EQ(five->ShowAllNames, 1);
    window->ToggleWpNameBt->click();
    EXPECT_EQ(five->ShowAllNames, 0);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(window->Model->data(window->Model->IndexOf(Node("P1")), Qt::ForegroundRole).value<QColor>(),
              QColor(255, 128, 64));

    Select("Five hundred one");
    window->ShowBt->click();
    engine::ItemGroup* more = form->Land->Shown().Lines().back().get();
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        std::vector<QString> asked;
        ui::ScopedMessageBoxHook press([&asked, answer](QMessageBox& box) {
            asked.push_back(box.text() + "|" + box.informativeText());
            EXPECT_EQ(box.icon(), QMessageBox::Question);
            return box.button(answer);
        });
        window->ToggleWpNameBt->click();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_TRUE(asked[0].contains("The selected Route has 501 waypoints"));
        EXPECT_TRUE(asked[0].endsWith("|Are you sure you want to display all waypoints name?"));
        EXPECT_EQ(more->ShowAllNames, answer == QMessageBox::Yes ? 1 : 0);
    }

    // Removing a line clears its points in the tree.
    Select("Five hundred");
    window->RemoveBt->click();
    EXPECT_EQ(form->Land->Shown().Lines().size(), 2u);
    EXPECT_FALSE(form->Land->Shown().IsShown(window->Tree().Item(Node("P1"))));
}

TEST_F(ItemCommands, ShownItemsOutliveTheWindowAndAReadOfAnotherFile)
{
    OpenTestFile();
    LoadForm* window = Window();
    Select("Plaza Murillo");
    Key(Qt::Key_Return);
    Key(Qt::Key_Space);
    Select("Stroll");
    window->ShowBt->click();
    ASSERT_EQ(Shown("Plaza Murillo").size(), 1u);

    // Another file read while they are shown: they stay drawn with their
    // items, which the new tree no longer reaches.
    window->ReadDroppedFile(QStringLiteral(VELTRANO_FIXTURES "/gpx/full.gpx"));
    ASSERT_EQ(Shown("Plaza Murillo").size(), 1u);
    ASSERT_TRUE(Shown("Plaza Murillo")[0]->Item);
    EXPECT_EQ(Shown("Plaza Murillo")[0]->Item->Name.str(), "Plaza Murillo");
    EXPECT_EQ(form->Land->Shown().Lines().size(), 1u);

    // Closing the window detaches everything shown; it stays drawn.
    window->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->Tools.Flags.LoadFormOpen);
    ASSERT_EQ(Shown("Plaza Murillo").size(), 1u);
    EXPECT_FALSE(Shown("Plaza Murillo")[0]->Item);
    ASSERT_EQ(form->Land->Shown().Lines().size(), 1u);
    EXPECT_FALSE(form->Land->Shown().Lines()[0]->Source);

    // The same file again: its items are not on the map, and showing one
    // draws it a second time.
    OpenTestFile();
    window = Window();
    Select("Plaza Murillo");
    EXPECT_FALSE(form->Land->Shown().IsShown(window->Tree().Item(Node("Plaza Murillo"))));
    EXPECT_TRUE(window->ShowBt->isEnabled());
    const QRect rect = window->TreeView->visualRect(window->TreeView->currentIndex());
    QTest::mouseDClick(window->TreeView->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(Shown("Plaza Murillo").size(), 2u);
}

TEST_F(ItemCommands, EachNewWindowWritesTheSampleAndSparesAChangedFile)
{
    const QString sample = folder.filePath("Veltrano sample.kmz");
    const QByteArray bytes = resources::FindResource("KMLSAMPLE");
    ASSERT_FALSE(bytes.isEmpty());
    const auto openWindow = [&] {
        boxes.boxes.clear();
        form->Tools.ShowLoadForm();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.boxes.empty(); }, 5000));
        EXPECT_TRUE(boxes.boxes[0].text.contains("KML Sample"));
        EXPECT_EQ(boxes.boxes[0].title, "Veltrano");
        EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Information);
    };
    const auto contents = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    openWindow();
    EXPECT_EQ(contents(sample), bytes);
    // The sample reads as a KML document through the window.
    Window()->ReadDroppedFile(sample);
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(Window()->Tree().Label(Window()->Tree().FirstNode()), "KML sample file");
    // Raising the open window writes nothing.
    QFile::remove(sample);
    form->Tools.ShowLoadForm();
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(sample));

    // A new window writes it again.
    Window()->close();
    QCoreApplication::processEvents();
    openWindow();
    EXPECT_EQ(contents(sample), bytes);

    // A file of that name the user changed is left alone; the notice says
    // where the sample went.
    Window()->close();
    QCoreApplication::processEvents();
    {
        QFile mine(sample);
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.write("my own notes");
    }
    openWindow();
    EXPECT_EQ(contents(sample), QByteArray("my own notes"));
    const QString second = folder.filePath("Veltrano sample (2).kmz");
    EXPECT_EQ(contents(second), bytes);
    EXPECT_TRUE(boxes.boxes[0].informativeText.contains(second))
        << boxes.boxes[0].informativeText.toStdString();
}

TEST_F(ItemCommands, ProfileMarksAndFliesToPointsOfTheLine)
{
    OpenTestFile();
    LoadForm* window = Window();
    Select("Plaza Murillo");
    EXPECT_FALSE(window->ProfileBt->isEnabled());
    Key(Qt::Key_Return);
    ASSERT_TRUE(form->Land->TerrainReady());
    Select("Five hundred");
    ASSERT_TRUE(window->ProfileBt->isEnabled());
    window->ShowBt->click();
    const geodoc::GeoItem* route = window->SelectedItem();
    ASSERT_TRUE(form->Land->Shown().ShownLine(route));

    // Through the context menu, as the toolbar button does.
    window->ShowContextMenu(window->TreeView->visualRect(window->TreeView->currentIndex()).center());
    QAction* entry = nullptr;
    for (QAction* action : window->ContextMenu->actions())
        if (action->text() == "Profile")
            entry = action;
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isEnabled());
    entry->trigger();
    window->ContextMenu->close();
    windows::ProfileForm* profile = window->Profile();
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(profile));
    EXPECT_EQ(profile->Line().get(), route);

    // A click marks the point on the terrain in the mark's colour.
    geodoc::GeoItem* far = (*route->Children)[400];
    QTest::mouseClick(profile->ChartView->viewport(), Qt::LeftButton, {}, profile->ViewPositionOf(400));
    ASSERT_EQ(profile->MarkedPoint(), far);
    const engine::WayPoint* mark = form->Land->Shown().ShownPoint(far);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->Colour, engine::ColourOf(220, 30, 160));

    // "Fly there" moves the eye to it: on its meridian (points of the
    // route lie 0.0001 degree apart), south of it and looking north.
    profile->FlyBt->click();
    form->Land->FollowEye();
    EXPECT_NEAR(form->Land->Readout().EyeLon, geodoc::LongitudeOf(*far), 0.00005);
    EXPECT_LT(form->Land->Readout().EyeLat, geodoc::LatitudeOf(*far));
    EXPECT_GT(form->Land->Readout().EyeLat, geodoc::LatitudeOf(*far) - 0.3);

    // Another mark takes the first one's place; the point stays part of
    // the shown line.
    geodoc::GeoItem* near = (*route->Children)[100];
    QTest::mouseClick(profile->ChartView->viewport(), Qt::LeftButton, {}, profile->ViewPositionOf(100));
    EXPECT_NE(form->Land->Shown().ShownPoint(near), nullptr);
    EXPECT_EQ(form->Land->Shown().ShownPoint(far), nullptr);
    EXPECT_TRUE(form->Land->Shown().IsShown(far));

    // Closing the window takes the mark off; the line stays.
    profile->close();
    QTest::qWait(50);
    EXPECT_EQ(window->Profile(), nullptr);
    EXPECT_EQ(form->Land->Shown().ShownPoint(near), nullptr);
    EXPECT_TRUE(form->Land->Shown().ShownLine(route));
}

}  // namespace
