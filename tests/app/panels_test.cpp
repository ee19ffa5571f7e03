// The position and feature panels driven with key and mouse events.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <optional>
#include <vector>

#include "app/feature_panel.h"
#include "app/message_box_recorder.h"
#include "app/panel_toggle.h"
#include "app/position_panel.h"

namespace app {
namespace {

class Panels : public testing::Test {
protected:
    void SetUp() override
    {
        // The panels are laid out inside this 640 by 480 window; NoTextIsClippedOrCovered checks
        // each open panel's geometry against window.rect(), and DraggedByThePanelOrItsLabels
        // widens it to 740 to see the position panel follow the right edge.
        window.resize(640, 480);
        position = new PositionPanel(&window);
        feature = new FeaturePanel(&window);
        // Both panels toggle through the same free functions the tests call. A panel's own hide
        // button therefore takes the path that keeps at most one panel open, as OnlyOnePanelIsOpen
        // checks.
        position->TogglePositionPanel = [this] { TogglePositionPanel(*position, *feature); };
        feature->ToggleFeaturePanel = [this] { ToggleFeaturePanel(*position, *feature); };
        // A selection is counted here and then forwarded. SelectNeedsBothFieldsAndEnterWalksThem
        // can then see that one accepted position applies the feature filter exactly once.
        position->ApplyFeatureFilter = [this] {
            ++filterApplied;
            feature->ApplyFeatureFilter();
        };
        // goTo stays empty until a position is accepted, so EXPECT_FALSE(goTo) proves that a
        // rejected or incomplete entry moved nothing.
        position->GoToPosition = [this](double lat, double lon) { goTo = std::pair{lat, lon}; };
        position->ResetCamera = [this] { ++resets; };
        // The panel writes straight into the fixture's filter, so tests read its fields right
        // after a control changes; FilterFollowsTheControls later swaps in a null result.
        feature->Filter = [this] { return &filter; };
        window.show();
        // hasFocus checks and key clicks rely on a shown, active window, and an ASSERT failure in
        // SetUp stops the test before its body runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Opens the position panel with both fields set.
    void OpenWith(const char* lat, const char* lon)
    {
        // Toggling assumes the panel is closed, because toggling an open panel would close it.
        // UnreadableCoordinateIsToldAndChangesNothing closes the panel again at the end of each
        // round for this reason.
        TogglePositionPanel(*position, *feature);
        position->LatEdit->setText(QString::fromUtf8(lat));
        position->LonEdit->setText(QString::fromUtf8(lon));
    }

    QWidget window;
    PositionPanel* position = nullptr;
    FeaturePanel* feature = nullptr;
    places::FeatureFilter filter;
    std::optional<std::pair<double, double>> goTo;
    int filterApplied = 0;
    int resets = 0;
};

TEST_F(Panels, StartHiddenWithSelectAndResetDisabled)
{
    EXPECT_FALSE(position->isVisible());
    EXPECT_FALSE(feature->isVisible());
    EXPECT_FALSE(position->SelectBt->isEnabled());
    EXPECT_FALSE(position->ResetBt->isEnabled());
    EXPECT_TRUE(feature->CapitalCheck->isChecked());
    EXPECT_TRUE(feature->PopulationCheck->isChecked());
    EXPECT_FALSE(feature->HydroCheck->isChecked());
    EXPECT_EQ(feature->PopulationTrack->value(), 0);
}

// Every text of a panel gets the room its font asks for, inside the panel,
// on no other control; the fields hold the widest position shown; the
// panel opens inside the window.
TEST_F(Panels, NoTextIsClippedOrCovered)
{
    // The fields are filled before the panel opens, so the field-width check measures long text
    // with a three-digit longitude degree.
    position->ShowPosition(-16.999999, -179.999999);
    for (QFrame* panel : {static_cast<QFrame*>(position), static_cast<QFrame*>(feature)}) {
        SCOPED_TRACE(panel->objectName().toStdString());
        if (panel == position)
            TogglePositionPanel(*position, *feature);
        else
            ToggleFeaturePanel(*position, *feature);
        // Pending layout and show events are run first, so the geometry read below is the final
        // one.
        QCoreApplication::processEvents();
        ASSERT_TRUE(panel->isVisible());
        EXPECT_TRUE(window.rect().contains(panel->geometry()));
        const QRect inside = panel->contentsRect();
        std::vector<std::pair<QWidget*, QRect>> placed;
        // findChildren searches recursively and finds nested widgets too; only labels, buttons and
        // line edits are checked.
        for (QWidget* w : panel->findChildren<QWidget*>()) {
            const bool text =
                qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w);
            if (!text)
                continue;
            // The rect is mapped into panel coordinates so it can be compared with contentsRect
            // and with the rects of other widgets.
            const QRect r(w->mapTo(panel, QPoint(0, 0)), w->size());
            const std::string name = w->objectName().toStdString() + " " + w->metaObject()->className();
            EXPECT_TRUE(inside.contains(r)) << name;
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << name;
            EXPECT_GE(w->height(), w->minimumSizeHint().height()) << name;
            if (auto* label = qobject_cast<QLabel*>(w)) {
                EXPECT_GE(w->width(), label->fontMetrics().horizontalAdvance(label->text())) << name;
            }
            if (qobject_cast<QAbstractButton*>(w)) {
                EXPECT_GE(w->width(), w->sizeHint().width()) << name;
            }
            if (auto* field = qobject_cast<QLineEdit*>(w)) {
                // The field must be wider than its text plus 4 pixels. For example, text 100
                // pixels wide needs a field at least 105 pixels wide.
                EXPECT_GT(field->width(), field->fontMetrics().horizontalAdvance(field->text()) + 4) << name;
            }
            for (const auto& [other, rect] : placed) {
                // An ancestor and its descendant overlap by nature, so only unrelated pairs count
                // as covering.
                if (!other->isAncestorOf(w) && !w->isAncestorOf(other)) {
                    EXPECT_FALSE(rect.intersects(r))
                        << name << " covers " << other->metaObject()->className();
                }
            }
            placed.emplace_back(w, r);
        }
        // More than four text widgets must have been checked, so the test fails if it finds almost
        // nothing.
        EXPECT_GT(placed.size(), 4u);
        panel->hide();
    }
}

TEST_F(Panels, SelectNeedsBothFieldsAndEnterWalksThem)
{
    TogglePositionPanel(*position, *feature);
    ASSERT_TRUE(position->isVisible());
    EXPECT_TRUE(position->LatEdit->hasFocus());
    QTest::keyClicks(position->LatEdit, "-18.25");
    EXPECT_FALSE(position->SelectBt->isEnabled());
    // Return in the latitude field only moves focus on, because longitude is still empty; keypad
    // Enter in the filled longitude field then selects.
    QTest::keyClick(position->LatEdit, Qt::Key_Return);
    EXPECT_TRUE(position->LonEdit->hasFocus());
    EXPECT_FALSE(goTo);
    QTest::keyClicks(position->LonEdit, "-69.5");
    EXPECT_TRUE(position->SelectBt->isEnabled());
    QTest::keyClick(position->LonEdit, Qt::Key_Enter);
    ASSERT_TRUE(goTo);
    EXPECT_DOUBLE_EQ(goTo->first, -18.25);
    EXPECT_DOUBLE_EQ(goTo->second, -69.5);
    EXPECT_EQ(filterApplied, 1);
}

TEST_F(Panels, EnterInLongitudeWithEmptyLatitudeGoesBack)
{
    // Enter in longitude while latitude is empty sends focus back to the empty field instead of
    // going anywhere.
    OpenWith("", "-69.5");
    position->LonEdit->setFocus();
    QTest::keyClick(position->LonEdit, Qt::Key_Return);
    EXPECT_FALSE(goTo);
    EXPECT_TRUE(position->LatEdit->hasFocus());
}

TEST_F(Panels, EachFieldKeepsItsAxisWhateverItsLetter)
{
    // "3 15 W" typed as latitude becomes -(3 + 15/60) = -3.25, and "40 30 N" as longitude becomes
    // 40.5. The field decides the axis, and the letter only gives the sign.
    OpenWith("3 15 W", "40 30 N");
    QTest::mouseClick(position->SelectBt, Qt::LeftButton);
    ASSERT_TRUE(goTo);
    EXPECT_DOUBLE_EQ(goTo->first, -3.25);
    EXPECT_DOUBLE_EQ(goTo->second, 40.5);
}

TEST_F(Panels, UnreadableCoordinateIsToldAndChangesNothing)
{
    for (const auto& [lat, lon] : {std::pair{"north", "-69.5"}, std::pair{"-18.25", "x12"}}) {
        OpenWith(lat, lon);
        // Each round has its own recorder, so the single box counted belongs to this case.
        MessageBoxRecorder boxes;
        position->GoToTypedPosition();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_TRUE(
            boxes.boxes[0].text.contains(QStringLiteral("Wrong coordinate format, please verify...")));
        // The box must also carry the program's title.
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Veltrano"));
        EXPECT_FALSE(goTo);
        EXPECT_EQ(position->LatEdit->text(), QString::fromUtf8(lat));
        EXPECT_TRUE(position->isVisible());
        TogglePositionPanel(*position, *feature);  // closes it again
    }
}

TEST_F(Panels, EscapeEmptiesAFieldAndArrowsClose)
{
    OpenWith("-18.25", "-69.5");
    position->LonEdit->setFocus();
    // Escape empties only the focused field, which turns Select off again because one field is now
    // blank.
    QTest::keyClick(position->LonEdit, Qt::Key_Escape);
    EXPECT_TRUE(position->LonEdit->text().isEmpty());
    EXPECT_EQ(position->LatEdit->text(), QStringLiteral("-18.25"));
    EXPECT_FALSE(position->SelectBt->isEnabled());
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down}) {
        // The first arrow closes the panel, so it is reopened before the second key is tried.
        if (!position->isVisible())
            TogglePositionPanel(*position, *feature);
        QTest::keyClick(position->LatEdit, key);
        EXPECT_FALSE(position->isVisible());
    }
}

TEST_F(Panels, ShowPositionAndReset)
{
    position->ShowPosition(-18.25, -69.5);
    // The digits come out as degrees and decimal minutes with a hemisphere letter. For example,
    // -18.25 gives 18° plus 0.25 × 60 = 15.0', S, and -69.5 gives 69° 30.0' W.
    EXPECT_EQ(position->LatEdit->text().toStdString(), "18\u00B0 15.0' S");
    EXPECT_EQ(position->LonEdit->text().toStdString(), "69\u00B0 30.0' W");
    // Reset only becomes available once a position has been shown.
    EXPECT_TRUE(position->ResetBt->isEnabled());
    TogglePositionPanel(*position, *feature);
    QTest::mouseClick(position->ResetBt, Qt::LeftButton);
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(position->isVisible());
}

TEST_F(Panels, OnlyOnePanelIsOpen)
{
    TogglePositionPanel(*position, *feature);
    // Opening the feature panel closes the position panel, and the reverse also holds.
    ToggleFeaturePanel(*position, *feature);
    EXPECT_FALSE(position->isVisible());
    EXPECT_TRUE(feature->isVisible());
    TogglePositionPanel(*position, *feature);
    EXPECT_TRUE(position->isVisible());
    EXPECT_FALSE(feature->isVisible());
    // The close buttons toggle their own panel.
    QTest::mouseClick(position->PositionPanelHideBt, Qt::LeftButton);
    EXPECT_FALSE(position->isVisible());
    ToggleFeaturePanel(*position, *feature);
    QTest::mouseClick(feature->FeaturePanelHideBt, Qt::LeftButton);
    EXPECT_FALSE(feature->isVisible());
}

TEST_F(Panels, FilterFollowsTheControls)
{
    ToggleFeaturePanel(*position, *feature);
    // The track bar acts at once, without a click elsewhere.
    feature->PopulationTrack->setValue(2);
    EXPECT_EQ(filter.MinPopulation, 1000);
    feature->PopulationTrack->setValue(4);
    EXPECT_EQ(filter.MinPopulation, 10000);
    struct Case {
        QCheckBox* Check;
        // A pointer to member lets a single loop pair each check box with the filter flag it
        // drives.
        bool places::FeatureFilter::*Field;
    } cases[] = {
        {feature->CapitalCheck, &places::FeatureFilter::ShowCapitals},
        {feature->PopulationCheck, &places::FeatureFilter::ShowPopulated},
        {feature->HydroCheck, &places::FeatureFilter::ShowClassH},
        {feature->LocalityCheck, &places::FeatureFilter::ShowClassL},
        {feature->RoadCheck, &places::FeatureFilter::ShowClassR},
        {feature->StructureCheck, &places::FeatureFilter::ShowClassS},
        {feature->TerrFeat1Check, &places::FeatureFilter::ShowClassT},
        {feature->TerrFeat2Check, &places::FeatureFilter::ShowClassU},
        {feature->VegetationCheck, &places::FeatureFilter::ShowClassV},
    };
    for (const Case& c : cases) {
        const bool before = filter.*c.Field;
        // The click lands 6 pixels from the left edge at mid-height of the check box.
        QTest::mouseClick(c.Check, Qt::LeftButton, {}, QPoint(6, c.Check->height() / 2));
        // Each click must flip its flag, and the flag must end up equal to the box's checked
        // state.
        EXPECT_NE(filter.*c.Field, before) << c.Check->text().toStdString();
        EXPECT_EQ(filter.*c.Field, c.Check->isChecked());
    }
    // Without an engine nothing is written, and nothing fails.
    feature->Filter = [] { return nullptr; };
    feature->PopulationTrack->setValue(1);
    feature->ApplyFeatureFilter();
    // The 10000 set earlier survives, so nothing was written through the null filter.
    EXPECT_EQ(filter.MinPopulation, 10000);
}

TEST_F(Panels, DraggedByThePanelOrItsLabels)
{
    TogglePositionPanel(*position, *feature);
    const QPoint start = position->pos();
    // Press on the heading and move the pointer 100 left and 50 down.
    const QPoint grab = position->TitleLabel->rect().center();
    QTest::mousePress(position->TitleLabel, Qt::LeftButton, {}, grab);
    // The move event is built by hand with Qt::LeftButton in its button state, so the label
    // receives a move with the button held. The offset grab - (100, -50) is 100 left and 50 down.
    QMouseEvent move(QEvent::MouseMove, QPointF(grab - QPoint(100, -50)),
                     QPointF(position->TitleLabel->mapToGlobal(grab - QPoint(100, -50))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(position->TitleLabel, &move);
    QTest::mouseRelease(position->TitleLabel, Qt::LeftButton, {}, grab - QPoint(100, -50));
    EXPECT_EQ(position->pos(), start + QPoint(-100, 50));
    // Anchored to the right edge when the window grows.
    const QPoint before = position->pos();
    // Widening by 100 pixels moves the panel 100 pixels right and leaves its height unchanged.
    window.resize(740, 480);
    QApplication::processEvents();
    EXPECT_EQ(position->pos(), before + QPoint(100, 0));
}

}  // namespace
}  // namespace app
