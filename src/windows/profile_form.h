#pragma once
// The "Profile" window of a route, track or segment: its elevation, and
// its speed on a second axis where the points have times, drawn against the
// distance along the line or the time since its start. Long lines are cut
// down to two points per pixel column of the chart, again whenever it
// changes size. The pointer's place is read out below the chart; a click
// marks the point there and a double-click also asks to fly to it. The
// window also chooses how the shown line is coloured, with a legend of the
// colours, asks for the line to be followed, and shows and moves the
// position of a replay along it.
#include <QChartView>
#include <QLocale>
#include <QWidget>

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "geodoc/geo_item.h"
#include "geodoc/line_profile.h"
#include "windows/line_colours.h"
#include "windows/statistics_text.h"

class QComboBox;
class QLabel;
class QLineSeries;
class QPushButton;
class QSlider;
class QValueAxis;

namespace windows {

// The chart's view: passes the pointer's moves, clicks and double-clicks
// on (scene coordinates) and leaves the rest to Qt Charts.
class ProfileChartView : public QChartView {
public:
    explicit ProfileChartView(QChart* chart, QWidget* parent);

    std::function<void(QPointF scenePos)> PointerMoved;
    std::function<void(QPointF scenePos)> Clicked;
    std::function<void(QPointF scenePos)> DoubleClicked;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// A bar of the colouring's ramp with its least and greatest value.
class ColourLegend : public QWidget {
public:
    explicit ColourLegend(QWidget* parent);
    void SetRange(const QString& least, const QString& greatest);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString least_;
    QString greatest_;
};

class ProfileForm : public QWidget {
    Q_OBJECT

public:
    // The window of `line` (a route, track or segment; kept alive while
    // the window is open), in the units of `system`.
    ProfileForm(QWidget* owner, geodoc::ItemRef line,
                QLocale::MeasurementSystem system = QLocale().measurementSystem());

    const geodoc::ItemRef& Line() const { return line_; }
    const geodoc::LineProfile& Profile() const { return profile_; }
    // The marked point, or null.
    geodoc::GeoItem* MarkedPoint() const;
    LineColouring Colouring() const;

    // Distance (false) or time (true) along the chart's x axis; time only
    // where the points have times.
    bool TimeAxis() const { return timeAxis_; }
    void SetTimeAxis(bool time);
    // Where a profile point lies along the chart view's viewport, half way
    // up the plot; a null point for one not on the axis.
    QPoint ViewPositionOf(std::size_t point) const;
    // The profile point under a place of the chart (scene coordinates):
    // the nearest along the x axis; none beside the plot.
    std::optional<std::size_t> PointAt(QPointF scenePos) const;
    // The x of the replay marker in the chart's units; none while hidden.
    std::optional<double> ReplayMarkerX() const;
    // Points given to each series by the last fill.
    qsizetype ElevationPointCount() const;
    qsizetype SpeedPointCount() const;

    // Controls.
    QComboBox* AxisBox;
    QComboBox* ColouringBox;
    ColourLegend* Legend;
    QPushButton* FlyBt;
    QPushButton* FollowBt;
    QChart* Chart;
    ProfileChartView* ChartView;
    QLineSeries* ElevationSeries;
    QLineSeries* SpeedSeries;
    QLineSeries* MarkLine;
    QLineSeries* ReplayLine;
    QValueAxis* XAxis;
    QValueAxis* ElevationAxis;
    QValueAxis* SpeedAxis;
    QLabel* Readout;
    QSlider* PositionSlider;

public slots:
    // A replay along the line is `distanceM` from its start: the marker
    // line and the slider move there (the slider says nothing).
    void ShowReplayPosition(double distanceM);

signals:
    void PointMarked(geodoc::GeoItem* point);
    void FlyToRequested(geodoc::GeoItem* point);
    void FollowRequested();
    void JumpRequested(double distanceM);
    void ColouringChanged(windows::LineColouring colouring);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The x values of the axis chosen and the profile rows they belong to.
    void MakeAxisValues();
    // The chart's x of an axis value (metres or seconds).
    double ChartX(double x) const { return x * xScale_; }
    std::size_t RowOf(std::size_t axisIndex) const { return timeAxis_ ? timeRows_[axisIndex] : axisIndex; }
    // Fills the series for the plot's width and sets the axes' ranges.
    void Fill();
    void FillIfWidthChanged();
    int Columns() const;
    void Mark(std::size_t row);
    void ShowReadout(std::size_t row);
    void ColouringChosen();
    // The chart x of a distance along the line; none in time where the
    // point there has no time.
    std::optional<double> ChartXOfDistance(double distanceM) const;
    // The place of a profile row among the axis values; none for a row
    // without a time on the time axis.
    std::optional<std::size_t> AxisIndexOf(std::size_t row) const;
    std::optional<double> ChartXOfRow(std::size_t row) const;
    void PlaceVerticalLine(QLineSeries* line, std::optional<double> x);

    geodoc::ItemRef line_;
    geodoc::LineProfile profile_;
    MeasureUnits units_;
    bool timeAxis_ = false;
    double xScale_ = 1;  // chart units (km, mi, minutes, hours) per metre or second
    // The axis values (metres or seconds, ascending) and the elevations and
    // speeds at them: the profile's own along the distance; the timed
    // points' along the time, kept in the time* vectors with their rows.
    std::span<const double> xs_;
    std::span<const double> elevations_;
    std::span<const double> speeds_;
    std::vector<double> timeXs_;
    std::vector<double> timeElevations_;
    std::vector<double> timeSpeeds_;
    std::vector<std::size_t> timeRows_;
    int filledColumns_ = 0;
    std::optional<std::size_t> marked_;
    std::optional<double> replayDistance_;
};

}  // namespace windows
