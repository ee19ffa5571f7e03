// The Profile window on made-up tracks: clicks on the chart mark the point
// at that distance or time, double-clicks and the button ask to fly there,
// the series are cut down to the plot's width, lines without times or
// elevations, the replay marker and slider, the colouring's legend and the
// colours it gives the points of a shown line.
#include "windows/profile_form.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QValueAxis>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "engine/colour_ramp.h"
#include "geodoc/item_store.h"
#include "geodoc/point_numbers.h"
#include "util/number_text.h"

namespace {

using geodoc::GeoItem;
using geodoc::ItemRef;
using windows::ProfileForm;

// Metres in one degree along the equator, from the WGS 84 equatorial radius: about 111319.5, so a
// 100 m step is about 0.000898 degrees.
constexpr double MetresPerEquatorDegree = 6378137.0 * std::numbers::pi / 180;

// An unset ele leaves the point without a given altitude, and an unset seconds leaves it without a
// time; this is how the tests build lines lacking either.
struct Fix {
    double metres;  // east along the equator
    std::optional<double> ele;
    std::optional<double> seconds;
};

// A track of one segment along the equator, its points named "P<i>".
class Track {
public:
    // Builds a track container holding one segment container, then one track point per fix in the
    // same order, so Point(i) is the point made from fix i.
    explicit Track(const std::vector<Fix>& fixes)
    {
        GeoItem& track = Container(geodoc::ItemType::Track);
        GeoItem& segment = Container(geodoc::ItemType::Segment);
        track.AddChild(segment);
        for (std::size_t i = 0; i < fixes.size(); ++i) {
            const Fix& fix = fixes[i];
            GeoItem& point = store_->At(store_->New());
            point.ItemType = geodoc::ItemType::TrackPoint;
            point.Name = "P" + std::to_string(i);
            // Seventeen significant digits let the text give back the same double; a missing
            // elevation is written as "0" with AltGiven cleared.
            point.Coord = {"0", util::FormatGeneral(fix.metres / MetresPerEquatorDegree, 17),
                           fix.ele ? util::FormatGeneral(*fix.ele, 17) : std::string("0")};
            point.AltGiven = fix.ele ? 1 : 0;
            // Seconds go in as a fraction of a day (86400 s) added to a fixed day number.
            if (fix.seconds)
                point.Time = {45292 + *fix.seconds / 86400, 0, 1};
            geodoc::MakePointNumbers(point);
            segment.AddChild(point);
            // Kept so tests can compare the GeoItem pointers the form sends with the fixes that
            // made them.
            points_.push_back(&point);
        }
        line_ = ItemRef(store_, &track);
    }
    const ItemRef& Line() const { return line_; }
    GeoItem* Point(std::size_t i) const { return points_[i]; }

private:
    GeoItem& Container(geodoc::ItemType type)
    {
        GeoItem& item = store_->At(store_->New());
        item.Kind = geodoc::ItemKind::Container;
        item.ItemType = type;
        return item;
    }
    // Each Track has a store of its own, so points of two tracks never belong to one line's
    // profile.
    std::shared_ptr<geodoc::ItemStore> store_ = std::make_shared<geodoc::ItemStore>();
    std::vector<GeoItem*> points_;
    ItemRef line_;
};

// 61 points 100 m apart: first 30 at 10 m/s, then 30 at 2 m/s, so that
// distance and time put the points at different places; a hill in the middle.
std::vector<Fix> Walk()
{
    // Point i lies 100·i m east, and its time is 10·i s up to point 30 (300 s), then 300 + 50·(i −
    // 30) s: point 40 is at 800 s and point 60 at 1800 s.
    std::vector<Fix> fixes;
    double t = 0;
    for (int i = 0; i <= 60; ++i) {
        // The elevation runs from 200 m at both ends up to 500 m at point 30.
        fixes.push_back({100.0 * i, 200 + 300 * std::sin(i * std::numbers::pi / 60), t});
        // The step added after point i sets the speed of the leg to the next point: 100 m in 10 s,
        // or in 50 s from point 30 on.
        t += i < 30 ? 10 : 50;
    }
    return fixes;
}

class ProfileWindow : public testing::Test {
protected:
    void Open(const ItemRef& line)
    {
        form = std::make_unique<ProfileForm>(nullptr, line, QLocale::MetricSystem);
        // The unique_ptr deletes the form, so closing it must not delete it as well.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->resize(800, 450);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // A short wait lets the chart finish its layout before plot positions are read.
        QTest::qWait(50);
    }
    // The chart's x of a profile point, as the user reads it off the axis.
    QPoint PixelAt(double x, QLineSeries* series)
    {
        // The value is mapped through the series' axes, then the y is moved to the middle of the
        // plot, so the click lands inside it whatever the point's elevation.
        const QPointF scene = form->Chart->mapToPosition(QPointF(x, 0), series);
        return form->ChartView->mapFromScene(QPointF(scene.x(), form->Chart->plotArea().center().y()));
    }
    std::unique_ptr<ProfileForm> form;
};

TEST_F(ProfileWindow, AClickMarksThePointAtThatDistanceOrTime)
{
    const Track track(Walk());
    Open(track.Line());
    std::vector<GeoItem*> marked;
    QObject::connect(form.get(), &ProfileForm::PointMarked, [&marked](GeoItem* p) { marked.push_back(p); });
    // Distance is the axis the window opens on.
    EXPECT_EQ(form->XAxis->titleText(), QStringLiteral("Distance (km)"));
    // Each point is some 11 pixels from the next at this width.
    const struct {
        bool time;
        double x;  // km or minutes
        std::size_t point;
    } cases[] = {{false, 2.0, 20}, {false, 4.52, 45}, {false, 0.03, 0},
                 {true, 5.0, 30},  {true, 25.0, 54},  {true, 13.3, 40}};
    for (const auto& c : cases) {
        // Index 1 of the box is the time axis and index 0 the distance axis.
        form->AxisBox->setCurrentIndex(c.time ? 1 : 0);
        ASSERT_EQ(form->TimeAxis(), c.time);
        marked.clear();
        QTest::mouseClick(form->ChartView->viewport(), Qt::LeftButton, {},
                          PixelAt(c.x, form->ElevationSeries));
        ASSERT_EQ(marked.size(), 1u) << c.x;
        EXPECT_EQ(marked[0], track.Point(c.point)) << c.x << (c.time ? " min" : " km");
        EXPECT_EQ(form->MarkedPoint(), track.Point(c.point));
        EXPECT_TRUE(form->MarkLine->isVisible());
        EXPECT_TRUE(form->Readout->text().contains(QStringLiteral("P%1").arg(c.point)))
            << form->Readout->text().toStdString();
    }
    // The last case left the time axis chosen.
    EXPECT_EQ(form->XAxis->titleText(), QStringLiteral("Time (min)"));
    // Beside the plot nothing is marked.
    marked.clear();
    // The viewport's corner lies outside the plot area.
    QTest::mouseClick(form->ChartView->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(marked.empty());
}

TEST_F(ProfileWindow, DoubleClickAndTheButtonAskToFlyToThePoint)
{
    const Track track(Walk());
    Open(track.Line());
    std::vector<GeoItem*> flights;
    int follows = 0;
    QObject::connect(form.get(), &ProfileForm::FlyToRequested,
                     [&flights](GeoItem* p) { flights.push_back(p); });
    QObject::connect(form.get(), &ProfileForm::FollowRequested, [&follows] { ++follows; });
    // Nothing is marked on opening, and the button starts disabled.
    EXPECT_FALSE(form->FlyBt->isEnabled());
    // A double-click at 3.3 km asks at once to fly to point 33 and also enables the button.
    QTest::mouseDClick(form->ChartView->viewport(), Qt::LeftButton, {}, PixelAt(3.3, form->ElevationSeries));
    ASSERT_EQ(flights.size(), 1u);
    EXPECT_EQ(flights[0], track.Point(33));
    ASSERT_TRUE(form->FlyBt->isEnabled());
    // A later single click marks point 10, and the button then flies to that point rather than to
    // the one double-clicked before.
    QTest::mouseClick(form->ChartView->viewport(), Qt::LeftButton, {}, PixelAt(1.0, form->ElevationSeries));
    form->FlyBt->click();
    ASSERT_EQ(flights.size(), 2u);
    EXPECT_EQ(flights[1], track.Point(10));
    form->FollowBt->click();
    EXPECT_EQ(follows, 1);
}

TEST_F(ProfileWindow, TheChartShowsTheLinesInTheirColours)
{
    const Track track(Walk());
    Open(track.Line());
    const QImage image = form->ChartView->grab().toImage();
    // Only pixels of exactly the two line colours are counted, so more than 300 of each shows both
    // lines drawn in their own colour.
    int elevation = 0, speed = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            elevation += c == QColor(40, 110, 40);
            speed += c == QColor(30, 80, 200);
        }
    EXPECT_GT(elevation, 300);
    EXPECT_GT(speed, 300);
}

TEST_F(ProfileWindow, LongTracksAreCutDownToThePlotWidth)
{
    std::vector<Fix> fixes;
    // These are 200000 fixes 0.5 m and 0.25 s apart, a steady 2 m/s. Since 7919 and 1000 share no
    // factor, i·7919 mod 1000 takes every value 0..999 in each 1000 points, so elevations span 100
    // to 199.9 m. The product i·7919 stays below 1.6e9, within int.
    for (int i = 0; i < 200000; ++i)
        fixes.push_back({i * 0.5, 100 + (i * 7919 % 1000) * 0.1, i * 0.25});
    const Track track(fixes);
    Open(track.Line());
    const int narrow = static_cast<int>(form->Chart->plotArea().width());
    ASSERT_GT(narrow, 100);
    // The elevation series keeps between one and two points per pixel column of the plot.
    EXPECT_LE(form->ElevationPointCount(), 2 * narrow);
    EXPECT_GE(form->ElevationPointCount(), narrow);
    EXPECT_LE(form->SpeedPointCount(), 2 * narrow);
    // A wider window must cut the series again: the count now exceeds what the narrow plot
    // allowed.
    form->resize(1200, 450);
    QTest::qWait(100);
    const int wide = static_cast<int>(form->Chart->plotArea().width());
    ASSERT_GT(wide, narrow + 300);
    EXPECT_LE(form->ElevationPointCount(), 2 * wide);
    EXPECT_GT(form->ElevationPointCount(), 2 * narrow);
    // The whole range of the values is still drawn.
    double low = 1e9, high = -1e9;
    for (const QPointF& p : form->ElevationSeries->points()) {
        low = std::min(low, p.y());
        high = std::max(high, p.y());
    }
    // Elevations are kept as floats.
    EXPECT_NEAR(low, 100, 1e-4);
    EXPECT_NEAR(high, 199.9, 1e-4);
}

TEST_F(ProfileWindow, LinesWithoutTimesOrElevations)
{
    std::vector<Fix> noTimes, neither;
    for (int i = 0; i < 20; ++i) {
        noTimes.push_back({i * 50.0, 10.0 * i, std::nullopt});
        neither.push_back({i * 50.0, std::nullopt, std::nullopt});
    }
    const Track untimed(noTimes);
    Open(untimed.Line());
    // With no times, the axis box offers distance only, and the speed series stays empty and
    // hidden.
    EXPECT_EQ(form->AxisBox->count(), 1);
    EXPECT_FALSE(form->SpeedSeries->isVisible());
    EXPECT_EQ(form->SpeedPointCount(), 0);
    EXPECT_EQ(form->ElevationPointCount(), 20);
    EXPECT_EQ(form->ColouringBox->count(), 2);  // own colour, elevation
    // Asking for the time axis on such a line is ignored.
    form->SetTimeAxis(true);
    EXPECT_FALSE(form->TimeAxis());

    const Track bare(neither);
    Open(bare.Line());
    EXPECT_EQ(form->ElevationPointCount(), 0);
    EXPECT_EQ(form->SpeedPointCount(), 0);
    // With neither times nor elevations, only the own-colour choice is left, yet the readout still
    // shows text.
    EXPECT_EQ(form->ColouringBox->count(), 1);
    EXPECT_FALSE(form->Readout->text().isEmpty());
    // Points still mark by distance.
    std::vector<GeoItem*> marked;
    QObject::connect(form.get(), &ProfileForm::PointMarked, [&marked](GeoItem* p) { marked.push_back(p); });
    // Points here are 50 m apart, so 0.5 km is point 10.
    QTest::mouseClick(form->ChartView->viewport(), Qt::LeftButton, {}, PixelAt(0.5, form->ElevationSeries));
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0], bare.Point(10));
}

TEST_F(ProfileWindow, ReplayMarkerAndSlider)
{
    const Track track(Walk());
    Open(track.Line());
    std::vector<double> jumps;
    QObject::connect(form.get(), &ProfileForm::JumpRequested, [&jumps](double d) { jumps.push_back(d); });
    // There is no marker before any replay position is given.
    EXPECT_FALSE(form->ReplayMarkerX());
    form->ShowReplayPosition(1500);
    ASSERT_TRUE(form->ReplayMarkerX());
    EXPECT_NEAR(*form->ReplayMarkerX(), 1.5, 1e-6);
    // Both slider checks fit a scale of 1000 steps over the 6000 m line: 1500 m → 250, and 500 →
    // 3000 m.
    EXPECT_EQ(form->PositionSlider->value(), 250);
    EXPECT_TRUE(jumps.empty());  // moved by the replay, not by the user
    // On the time axis the marker stands at the time of the point there.
    form->SetTimeAxis(true);
    ASSERT_TRUE(form->ReplayMarkerX());
    // 1500 m is point 15, reached at 150 s, so the marker stands at 2.5 minutes on the time axis.
    EXPECT_NEAR(*form->ReplayMarkerX(), 150.0 / 60, 1e-6);
    // Moving the slider by hand, unlike a replay position, asks for a jump.
    form->PositionSlider->setValue(500);
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_NEAR(jumps[0], 3000, 0.1);
}

TEST_F(ProfileWindow, ColouringChoiceAndLegend)
{
    const Track track(Walk());
    Open(track.Line());
    std::vector<windows::LineColouring> chosen;
    QObject::connect(form.get(), &ProfileForm::ColouringChanged,
                     [&chosen](windows::LineColouring c) { chosen.push_back(c); });
    // The line keeps its own colour and shows no legend until another colouring is chosen.
    EXPECT_EQ(form->Colouring(), windows::LineColouring::Own);
    EXPECT_FALSE(form->Legend->isVisible());
    // Box indexes are 0 for own colour, 1 for elevation and 2 for speed, and each change is
    // signalled.
    form->ColouringBox->setCurrentIndex(1);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], windows::LineColouring::Elevation);
    EXPECT_TRUE(form->Legend->isVisible());
    // The bar runs from blue to red.
    const QImage legend = form->Legend->grab().toImage();
    // Sampled six pixels in from each end, inside the bar.
    const QColor left = legend.pixelColor(6, 8), right = legend.pixelColor(legend.width() - 7, 8);
    EXPECT_GT(left.blue(), 200);
    EXPECT_LT(left.red(), 60);
    EXPECT_GT(right.red(), 200);
    EXPECT_LT(right.blue(), 60);
    form->ColouringBox->setCurrentIndex(2);
    EXPECT_EQ(chosen.back(), windows::LineColouring::Speed);
    form->ColouringBox->setCurrentIndex(0);
    EXPECT_EQ(chosen.back(), windows::LineColouring::Own);
    // Going back to the own colour hides the legend again.
    EXPECT_FALSE(form->Legend->isVisible());
}

TEST(LineColours, RampBetweenTheLeastAndGreatestValue)
{
    // Elevations 100, 400, none, 250 and 700; speeds from the times.
    const Track track(
        {{0, 100.0, 0}, {100, 400.0, 10}, {200, std::nullopt, 20}, {300, 250.0, 30}, {400, 700.0, 40}});
    const geodoc::LineProfile profile = *geodoc::ProfileOf(*track.Line());
    std::vector<const GeoItem*> points;
    for (std::size_t i = 0; i < 5; ++i)
        points.push_back(track.Point(i));
    // The range passes over the point without an elevation: 100 to 700.
    const auto range = windows::ColouringRange(profile, windows::LineColouring::Elevation);
    ASSERT_TRUE(range);
    EXPECT_DOUBLE_EQ(range->first, 100);
    EXPECT_DOUBLE_EQ(range->second, 700);
    const std::vector<std::uint32_t> colours =
        windows::LineColours(points, profile, windows::LineColouring::Elevation);
    // As fractions of 100..700, 400 → 0.5, 250 → 0.25 and 700 → 1; the point without an elevation
    // takes the colour of the point before it.
    const std::vector<std::uint32_t> expected = {engine::RampColour(0), engine::RampColour(0.5),
                                                 engine::RampColour(0.5), engine::RampColour(0.25),
                                                 engine::RampColour(1)};
    EXPECT_EQ(colours, expected);
    // Guards the comparison above: the ramp's two ends differ.
    EXPECT_NE(engine::RampColour(0), engine::RampColour(1));
    // Every point 10 m/s: one colour.
    const std::vector<std::uint32_t> speed =
        windows::LineColours(points, profile, windows::LineColouring::Speed);
    ASSERT_EQ(speed.size(), 5u);
    EXPECT_EQ(std::count(speed.begin(), speed.end(), speed[0]), 5);
    // Own colouring gives no per-point colours.
    EXPECT_TRUE(windows::LineColours(points, profile, windows::LineColouring::Own).empty());
    // Points that are not the profile's get no colours.
    const Track other({{0, 1.0, 0}, {100, 2.0, 10}});
    const std::vector<const GeoItem*> strangers = {other.Point(0), other.Point(1)};
    EXPECT_TRUE(windows::LineColours(strangers, profile, windows::LineColouring::Elevation).empty());
}

TEST(LineColours, PointsBeforeTheFirstValueTakeItsColour)
{
    // The first elevation, 50 m, is the low end of the range 50..80, so the two points before it
    // share ramp value 0.
    const Track track({{0, std::nullopt, 0}, {100, std::nullopt, 10}, {200, 50.0, 20}, {300, 80.0, 30}});
    const geodoc::LineProfile profile = *geodoc::ProfileOf(*track.Line());
    const std::vector<const GeoItem*> points = {track.Point(0), track.Point(1), track.Point(2),
                                                track.Point(3)};
    const std::vector<std::uint32_t> colours =
        windows::LineColours(points, profile, windows::LineColouring::Elevation);
    const std::vector<std::uint32_t> expected = {engine::RampColour(0), engine::RampColour(0),
                                                 engine::RampColour(0), engine::RampColour(1)};
    EXPECT_EQ(colours, expected);
}

}  // namespace
