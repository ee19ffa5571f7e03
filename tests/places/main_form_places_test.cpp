// The program's main window with its place names: the tables loaded when
// the window is made, and a flight to La Paz typed into the position panel,
// with the label, the overlay's region line and the capital box of the
// feature panel read back from the window's frames.
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <optional>

#include "app/feature_panel.h"
#include "app/main_form.h"
#include "app/position_panel.h"
#include "camera/camera.h"
#include "engine/land.h"
#include "places/place_names.h"
#include "places/place_tables.h"

namespace {

class MainFormPlaces : public testing::Test {
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    void SetUp() override { form = std::make_unique<app::MainForm>(); }
    void TearDown() override { form.reset(); }

    void Show()
    {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Land != nullptr; }, 5000));
    }

    // The place of that name in a cell of the block around the eye whose
    // names are loaded; null when there is none yet.
    engine::WayPoint* Find(const std::string& name)
    {
        engine::Land& land = *form->Land;
        if (land.CurrentCell().Row == engine::NoCell)
            return nullptr;
        for (int dr = -1; dr <= 1; ++dr) {
            for (int dc = -1; dc <= 1; ++dc) {
                std::lock_guard lock(land.Cells().Lock());
                const engine::WorldUnit* cell =
                    land.Cells().At(land.CurrentCell().Row + dr, land.CurrentCell().Col + dc);
                if (!cell || cell->PlaceState != engine::PlaceStage::Ready)
                    continue;
                for (const auto& p : cell->Places)
                    if (p->Name == name)
                        return p.get();
            }
        }
        return nullptr;
    }

    // Where the label of a place starts in the window's picture.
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
        const double lift = form->Land->Readout().LabelLift;
        const bool in =
            gluProject(p.X, p.Y + lift, p.Z, model, projection, viewport, &x, &y, &z) && z > 0 && z < 1;
        form->OpenGLPanel->doneCurrent();
        if (!in)
            return std::nullopt;
        return QPoint(static_cast<int>(x), viewport[3] - 1 - static_cast<int>(y));
    }

    // Pixels of a green label (on any ground) in the box a label starts.
    static int GreenLabelPixels(const QImage& image, QPoint at)
    {
        int count = 0;
        for (int y = at.y() - 12; y <= at.y(); ++y)
            for (int x = at.x() + 1; x <= at.x() + 30; ++x)
                if (image.valid(x, y) && qGreen(image.pixel(x, y)) > 230 && qRed(image.pixel(x, y)) < 200 &&
                    qBlue(image.pixel(x, y)) < 200)
                    ++count;
        return count;
    }

    void Save(const QImage& image, const char* name)
    {
        const QString folder = qEnvironmentVariable("VELTRANO_TEST_SHOTS");
        if (!folder.isEmpty())
            image.save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }

    std::unique_ptr<app::MainForm> form;
};

TEST_F(MainFormPlaces, TablesAreLoadedWhenTheWindowIsMade)
{
    ASSERT_TRUE(form->PlaceTables);
    const places::PlaceTables& tables = *form->PlaceTables;
    ASSERT_EQ(tables.Countries.count("BO"), 1u);
    EXPECT_EQ(tables.Countries.at("BO")->Name, "Bolivia");
    ASSERT_EQ(tables.Regions.count("BO.04"), 1u);
    // Regions refer to the countries of the same tables.
    EXPECT_EQ(tables.Regions.at("BO.04")->Country, tables.Countries.at("BO").get());
    EXPECT_GT(tables.Regions.size(), 3000u);
}

TEST_F(MainFormPlaces, FlyingToLaPazShowsItsLabelAndRegionAndTheCapitalBoxHidesIt)
{
    Show();
    EXPECT_EQ(form->Land->Places(), form->PlaceNames.get());
    QTest::mouseClick(form->PositionBt, Qt::LeftButton);
    form->PositionPanel->LatEdit->setText(QStringLiteral("16 30 S"));
    form->PositionPanel->LonEdit->setText(QStringLiteral("68 9 W"));
    QTest::mouseClick(form->PositionPanel->SelectBt, Qt::LeftButton);
    ASSERT_TRUE(form->TerrainReady());

    // The window's own frames load the terrain, then the names.
    engine::WayPoint* laPaz = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            laPaz = Find("La Paz");
            return laPaz && laPaz->Clamped;
        },
        60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->PlaceNames->Nearest.count("BO.04") > 0; }, 10000));
    QTest::qWait(200);
    const QImage shown = form->OpenGLPanel->grabFramebuffer();
    Save(shown, "window_la_paz");
    const auto at = Anchor(*laPaz);
    ASSERT_TRUE(at);
    EXPECT_GT(GreenLabelPixels(shown, *at), 8);
    // "Bolivia [BO], La Paz Department" at the lower left, over 150 pixels
    // wide in (0.5, 0.9, 0.9), where "no data" would be 40.
    int right = 0;
    for (int y = shown.height() - 22; y < shown.height() - 4; ++y)
        for (int x = 0; x < 300; ++x) {
            const QRgb c = shown.pixel(x, y);
            if (qRed(c) > 90 && qRed(c) < 170 && qGreen(c) > 180 && qBlue(c) > 180)
                right = std::max(right, x);
        }
    EXPECT_GT(right, 150);

    // The capital box of the feature panel takes La Paz's label away and
    // brings it back, without a reload.
    QTest::mouseClick(form->FeaturesBt, Qt::LeftButton);
    ASSERT_TRUE(form->FeaturePanel->isVisible());
    form->FeaturePanel->CapitalCheck->click();
    EXPECT_FALSE(form->PlaceNames->Filter.ShowCapitals);
    QTest::qWait(100);
    const QImage hidden = form->OpenGLPanel->grabFramebuffer();
    Save(hidden, "window_la_paz_no_capitals");
    EXPECT_EQ(GreenLabelPixels(hidden, *at), 0);
    form->FeaturePanel->CapitalCheck->click();
    QTest::qWait(100);
    EXPECT_GT(GreenLabelPixels(form->OpenGLPanel->grabFramebuffer(), *at), 8);
}

}  // namespace
