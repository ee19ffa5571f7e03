/*
 * A tool window that charts a line's elevation and speed against distance or time, marks a chosen
 * point and follows a replay position. The constructor builds the controls and a chart whose four
 * series share one x axis: elevation and speed, plus two two-point vertical lines for the mark and
 * the replay. MakeAxisValues picks the x, elevation and speed values for the chosen axis, and Fill
 * then thins the series to one point per plot column and sets the axis ranges, so Fill must always
 * follow it. Pointer positions on the chart are turned back into profile rows by PointAt, which
 * drive the read-out, the mark and fly requests.
 */
#include "windows/profile_form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

#include "engine/colour_ramp.h"
#include "geodoc/column_decimation.h"

namespace windows {
namespace {

// The slider's range: its value is the replay distance in thousandths of the line's length, so 500
// is halfway.
constexpr int SliderSteps = 1000;
// Lines of more than three hours are timed in hours, others in minutes.
constexpr double HoursFrom = 3 * 3600;
const QColor ElevationColour(40, 110, 40);
const QColor SpeedColour(30, 80, 200);
const QColor MarkColour(220, 30, 160);
const QColor ReplayColour(240, 140, 0);

// The length is passed explicitly, so the view needs no terminating zero.
QString Text(const geodoc::CompactText& text)
{
    return QString::fromUtf8(text.view().data(), static_cast<qsizetype>(text.view().size()));
}

// The series is returned without a parent; the chart takes it over when it is added.
QLineSeries* MakeSeries(const QString& name, const QColor& colour, qreal width)
{
    auto* series = new QLineSeries;
    series->setName(name);
    QPen pen(colour);
    pen.setWidthF(width);
    series->setPen(pen);
    return series;
}

}  // namespace

ProfileChartView::ProfileChartView(QChart* chart, QWidget* parent) : QChartView(chart, parent)
{
    // Tracking makes move events arrive without a pressed button, so the read-out follows the bare
    // pointer.
    setMouseTracking(true);
    setRenderHint(QPainter::Antialiasing, false);
}

void ProfileChartView::mouseMoveEvent(QMouseEvent* event)
{
    QChartView::mouseMoveEvent(event);
    // Positions are handed on in scene coordinates, the frame that PointAt tests against the plot
    // area and maps to values.
    if (PointerMoved)
        PointerMoved(mapToScene(event->position().toPoint()));
}

void ProfileChartView::mousePressEvent(QMouseEvent* event)
{
    QChartView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && Clicked)
        Clicked(mapToScene(event->position().toPoint()));
}

void ProfileChartView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QChartView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && DoubleClicked)
        DoubleClicked(mapToScene(event->position().toPoint()));
}

ColourLegend::ColourLegend(QWidget* parent) : QWidget(parent)
{
    // The size is fixed, so the bar and the texts always have the same room.
    setFixedSize(220, 34);
}

void ColourLegend::SetRange(const QString& least, const QString& greatest)
{
    least_ = least;
    greatest_ = greatest;
    update();
}

void ColourLegend::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A 12-pixel bar inset by 4 pixels at each side; the texts go in the space below it.
    const QRect bar(4, 2, width() - 8, 12);
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    constexpr int Stops = 12;
    // Thirteen evenly spaced stops from 0 to 1 sample the ramp; each ramp value carries red in its
    // low byte, green in the next and blue in the third.
    for (int i = 0; i <= Stops; ++i) {
        const std::uint32_t c = engine::RampColour(static_cast<double>(i) / Stops);
        gradient.setColorAt(static_cast<double>(i) / Stops, QColor(c & 255, (c >> 8) & 255, (c >> 16) & 255));
    }
    p.fillRect(bar, gradient);
    p.setPen(palette().color(QPalette::WindowText));
    // Both texts share the strip under the bar, the least at its left end and the greatest at its
    // right.
    const QRect text(bar.left(), bar.bottom() + 2, bar.width(), height() - bar.bottom() - 2);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, least_);
    p.drawText(text, Qt::AlignRight | Qt::AlignVCenter, greatest_);
}

// A null line, or one for which ProfileOf gives nothing, leaves an empty profile: the window still
// opens, with following and the slider disabled.
ProfileForm::ProfileForm(QWidget* owner, geodoc::ItemRef line, QLocale::MeasurementSystem system)
    : QWidget(owner, Qt::Tool),
      line_(std::move(line)),
      profile_(line_ ? geodoc::ProfileOf(*line_).value_or(geodoc::LineProfile{}) : geodoc::LineProfile{}),
      units_(MeasureUnits::Of(system))
{
    // The window deletes itself when closed.
    setAttribute(Qt::WA_DeleteOnClose);
    const QString name = line_ ? Text(line_->Name).trimmed() : QString();
    setWindowTitle(name.isEmpty() ? QStringLiteral("Profile") : QStringLiteral("Profile - ") + name);
    resize(720, 420);

    AxisBox = new QComboBox(this);
    AxisBox->addItem(QStringLiteral("Distance"));
    // Time is only offered when the profile has times, so index 1 means Time whenever it exists.
    if (profile_.HasTime)
        AxisBox->addItem(QStringLiteral("Time"));
    AxisBox->setToolTip(QStringLiteral("What the horizontal axis shows"));
    ColouringBox = new QComboBox(this);
    // Each item's data is a LineColouring value, read back by Colouring.
    ColouringBox->addItem(QStringLiteral("Own colour"), static_cast<int>(LineColouring::Own));
    if (profile_.HasElevation)
        ColouringBox->addItem(QStringLiteral("Colour by elevation"),
                              static_cast<int>(LineColouring::Elevation));
    if (profile_.HasSpeed)
        ColouringBox->addItem(QStringLiteral("Colour by speed"), static_cast<int>(LineColouring::Speed));
    ColouringBox->setToolTip(QStringLiteral("How the line is coloured on the map"));
    Legend = new ColourLegend(this);
    Legend->hide();
    FlyBt = new QPushButton(QStringLiteral("Fly there"), this);
    FlyBt->setToolTip(QStringLiteral("Fly to the marked point (or double-click the profile)"));
    // Stays disabled until Mark sets a point.
    FlyBt->setEnabled(false);
    FollowBt = new QPushButton(QStringLiteral("Follow track"), this);
    FollowBt->setToolTip(QStringLiteral("Fly along the line"));
    FollowBt->setEnabled(!profile_.Empty());

    auto* controls = new QHBoxLayout;
    controls->addWidget(AxisBox);
    controls->addWidget(ColouringBox);
    controls->addWidget(Legend);
    controls->addStretch();
    controls->addWidget(FlyBt);
    controls->addWidget(FollowBt);

    Chart = new QChart;
    Chart->legend()->setAlignment(Qt::AlignTop);
    Chart->setMargins(QMargins(4, 4, 4, 4));
    ElevationSeries =
        MakeSeries(QStringLiteral("Elevation (%1)").arg(units_.HeightName()), ElevationColour, 1.5);
    SpeedSeries = MakeSeries(QStringLiteral("Speed (%1)").arg(units_.SpeedName()), SpeedColour, 1);
    MarkLine = MakeSeries(QStringLiteral("Mark"), MarkColour, 1.5);
    ReplayLine = MakeSeries(QStringLiteral("Replay"), ReplayColour, 2);
    XAxis = new QValueAxis;
    ElevationAxis = new QValueAxis;
    ElevationAxis->setTitleText(QStringLiteral("Elevation (%1)").arg(units_.HeightName()));
    ElevationAxis->setLabelFormat(QStringLiteral("%.0f"));
    SpeedAxis = new QValueAxis;
    SpeedAxis->setTitleText(QStringLiteral("Speed (%1)").arg(units_.SpeedName()));
    SpeedAxis->setLabelFormat(QStringLiteral("%.0f"));
    Chart->addAxis(XAxis, Qt::AlignBottom);
    Chart->addAxis(ElevationAxis, Qt::AlignLeft);
    Chart->addAxis(SpeedAxis, Qt::AlignRight);
    // The mark and replay lines use the elevation axis, so PlaceVerticalLine can span them from
    // its minimum to its maximum; only speed uses the right-hand axis.
    for (QLineSeries* series : {ElevationSeries, MarkLine, ReplayLine, SpeedSeries}) {
        Chart->addSeries(series);
        series->attachAxis(XAxis);
        series->attachAxis(series == SpeedSeries ? SpeedAxis : ElevationAxis);
    }
    ElevationSeries->setVisible(profile_.HasElevation);
    SpeedSeries->setVisible(profile_.HasSpeed);
    SpeedAxis->setVisible(profile_.HasSpeed);
    // Both vertical lines start hidden, with their legend entries removed.
    for (QLineSeries* line : {MarkLine, ReplayLine})
        PlaceVerticalLine(line, std::nullopt);
    ChartView = new ProfileChartView(Chart, this);

    Readout = new QLabel(this);
    Readout->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (profile_.Empty())
        Readout->setText(QStringLiteral("The line has no points with a position."));
    else if (!profile_.HasElevation && !profile_.HasSpeed)
        Readout->setText(QStringLiteral("The points have neither elevations nor times."));
    PositionSlider = new QSlider(Qt::Horizontal, this);
    PositionSlider->setRange(0, SliderSteps);
    PositionSlider->setToolTip(QStringLiteral("Move the replay along the line"));
    PositionSlider->setEnabled(!profile_.Empty());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(controls);
    layout->addWidget(ChartView, 1);
    layout->addWidget(Readout);
    layout->addWidget(PositionSlider);

    // MakeAxisValues fills the values and scale that Fill reads, so it has to come first.
    MakeAxisValues();
    Fill();

    // Index 1 can only be Time, since that item exists only when the profile has times.
    connect(AxisBox, &QComboBox::currentIndexChanged, this, [this](int index) { SetTimeAxis(index == 1); });
    connect(ColouringBox, &QComboBox::currentIndexChanged, this, &ProfileForm::ColouringChosen);
    connect(FlyBt, &QPushButton::clicked, this, [this] {
        if (geodoc::GeoItem* point = MarkedPoint())
            emit FlyToRequested(point);
    });
    connect(FollowBt, &QPushButton::clicked, this, &ProfileForm::FollowRequested);
    // A value of 250 on a 12000 m line asks for a jump to 3000 m.
    connect(PositionSlider, &QSlider::valueChanged, this,
            [this](int value) { emit JumpRequested(profile_.LengthM() * value / SliderSteps); });
    // Laid out anew (a resize, axis labels of another width): the series
    // are cut down for the new width once the layout has settled.
    connect(Chart, &QChart::plotAreaChanged, this,
            [this] { QTimer::singleShot(0, this, &ProfileForm::FillIfWidthChanged); });
    // Moving only updates the read-out; a click also marks the point, and a double click marks it
    // and asks to fly there.
    ChartView->PointerMoved = [this](QPointF at) {
        if (const std::optional<std::size_t> row = PointAt(at))
            ShowReadout(*row);
    };
    ChartView->Clicked = [this](QPointF at) {
        if (const std::optional<std::size_t> row = PointAt(at))
            Mark(*row);
    };
    ChartView->DoubleClicked = [this](QPointF at) {
        if (const std::optional<std::size_t> row = PointAt(at)) {
            Mark(*row);
            emit FlyToRequested(profile_.Items[*row]);
        }
    };
}

void ProfileForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Once shown, the plot has its real width, so the series are thinned again if the column count
    // differs from the last fill.
    FillIfWidthChanged();
}

geodoc::GeoItem* ProfileForm::MarkedPoint() const
{
    // marked_ is a row of the profile, not an index into the axis values.
    return marked_ ? profile_.Items[*marked_] : nullptr;
}

LineColouring ProfileForm::Colouring() const
{
    // Each item holds its colouring as data, so the position in the list does not matter.
    return static_cast<LineColouring>(ColouringBox->currentData().toInt());
}

void ProfileForm::SetTimeAxis(bool time)
{
    // A time axis is refused when the profile has no times; an unchanged choice does nothing.
    time = time && profile_.HasTime;
    if (time == timeAxis_)
        return;
    timeAxis_ = time;
    {
        // Blocking the box keeps setCurrentIndex from calling SetTimeAxis again through its
        // signal.
        const QSignalBlocker blocker(AxisBox);
        AxisBox->setCurrentIndex(time ? 1 : 0);
    }
    MakeAxisValues();
    Fill();
}

void ProfileForm::MakeAxisValues()
{
    // The time-axis values are rebuilt on every call; the distance axis reads the profile's own
    // values instead.
    timeXs_.clear();
    timeElevations_.clear();
    timeSpeeds_.clear();
    timeRows_.clear();
    if (!timeAxis_) {
        XAxis->setTitleText(QStringLiteral("Distance (%1)").arg(units_.LongLengthName()));
        xScale_ = units_.LongLengthValue(1);
        xs_ = profile_.DistanceM;
        elevations_ = profile_.ElevationM;
        speeds_ = profile_.SpeedMps;
        return;
    }
    // Times that go back are drawn where the line had got to: the x values
    // ascend, as decimation and lookup need.
    double reached = 0;
    // Points without a time are left out, and timeRows_ keeps the profile row of each kept value.
    // Seconds 0, 60, 50, 120 give x values 0, 60, 60, 120.
    for (std::size_t i = 0; i < profile_.Size(); ++i) {
        if (std::isnan(profile_.Seconds[i]))
            continue;
        reached = std::max(reached, profile_.Seconds[i]);
        timeXs_.push_back(reached);
        timeElevations_.push_back(profile_.ElevationM[i]);
        timeSpeeds_.push_back(profile_.SpeedMps[i]);
        timeRows_.push_back(i);
    }
    // A line that reaches 4 hours (14400 s) gets a scale of 1/3600, so its last point shows at 4.
    const bool hours = reached > HoursFrom;
    XAxis->setTitleText(hours ? QStringLiteral("Time (h)") : QStringLiteral("Time (min)"));
    xScale_ = hours ? 1.0 / 3600 : 1.0 / 60;
    xs_ = timeXs_;
    elevations_ = timeElevations_;
    speeds_ = timeSpeeds_;
}

int ProfileForm::Columns() const
{
    // The plot's width in pixels is the number of columns the series are thinned to, never fewer
    // than 16.
    const int plot = static_cast<int>(Chart->plotArea().width());
    // Before the first layout the plot has no size yet: the view's width
    // is near enough, and the fill is done again once it is laid out.
    return std::max(plot > 0 ? plot : ChartView->width(), 16);
}

void ProfileForm::Fill()
{
    // Remembered so that FillIfWidthChanged can tell when thinning again is needed.
    const int columns = Columns();
    filledColumns_ = columns;
    // Decimation keeps the same points whatever the units: they are
    // applied to the points kept.
    const auto series = [this, columns](std::span<const double> ys, auto yValue) {
        // DecimateColumns chooses which indices to keep from the x and y values over the given
        // number of columns; only the kept points are converted to chart units.
        const std::vector<std::size_t> kept = geodoc::DecimateColumns(xs_, ys, columns);
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(kept.size()));
        for (const std::size_t i : kept)
            points.append(QPointF(ChartX(xs_[i]), yValue(ys[i])));
        return points;
    };
    const auto height = [this](double m) { return units_.HeightValue(m); };
    const auto speed = [this](double v) { return units_.SpeedValue(v); };
    // A series for data the profile lacks is emptied as well as hidden.
    ElevationSeries->replace(profile_.HasElevation ? series(elevations_, height) : QList<QPointF>());
    SpeedSeries->replace(profile_.HasSpeed ? series(speeds_, speed) : QList<QPointF>());

    const double xFirst = xs_.empty() ? 0 : ChartX(xs_.front());
    const double xLast = xs_.empty() ? 1 : ChartX(xs_.back());
    // The range is kept at least 1 wide, so a single point, or points that all share one x, still
    // has an axis.
    XAxis->setRange(xFirst, xLast > xFirst ? xLast : xFirst + 1);
    // Without elevations the axis shows 0 to 100 m. The margin is 5% of the span or at least 5:
    // 200 to 1200 gets 50 above and below.
    const auto metres = geodoc::ValueRange(elevations_).value_or(std::pair(0.0, 100.0));
    const std::pair heights(height(metres.first), height(metres.second));
    const double margin = std::max((heights.second - heights.first) * 0.05, 5.0);
    ElevationAxis->setRange(heights.first - margin, heights.second + margin);
    ElevationAxis->applyNiceNumbers();
    // Without speeds the top defaults to 10 km/h; the axis starts at 0 and ends 10% above the
    // fastest value, but no lower than 1.
    const double fastest = speed(geodoc::ValueRange(speeds_).value_or(std::pair(0.0, 10.0 / 3.6)).second);
    SpeedAxis->setRange(0, std::max(fastest * 1.1, 1.0));
    SpeedAxis->applyNiceNumbers();

    // The elevation axis may have changed, so both lines are placed again to span its new minimum
    // and maximum.
    PlaceVerticalLine(MarkLine, marked_ ? ChartXOfRow(*marked_) : std::nullopt);
    PlaceVerticalLine(ReplayLine, replayDistance_ ? ChartXOfDistance(*replayDistance_) : std::nullopt);
}

void ProfileForm::FillIfWidthChanged()
{
    // Layout changes that leave the column count the same cost nothing.
    if (Columns() != filledColumns_)
        Fill();
}

std::optional<std::size_t> ProfileForm::PointAt(QPointF scenePos) const
{
    // An empty axis, or a point outside the plot area, hits nothing.
    if (xs_.empty() || !Chart->plotArea().contains(scenePos))
        return std::nullopt;
    // Dividing by xScale_ turns the chart value back into metres or seconds, the units of xs_.
    const double x = Chart->mapToValue(scenePos, ElevationSeries).x() / xScale_;
    // The nearer of the two neighbours is taken, ties going to the earlier one: with x values 0,
    // 10, 20 and x 14, after points at 20, and since 4 <= 6 index 1 is chosen.
    const auto after = std::lower_bound(xs_.begin(), xs_.end(), x);
    std::size_t i;
    if (after == xs_.begin())
        i = 0;
    else if (after == xs_.end())
        i = xs_.size() - 1;
    else
        i = static_cast<std::size_t>(x - *(after - 1) <= *after - x ? after - 1 - xs_.begin()
                                                                    : after - xs_.begin());
    return RowOf(i);
}

std::optional<std::size_t> ProfileForm::AxisIndexOf(std::size_t row) const
{
    // On the distance axis the index and the row are the same.
    if (!timeAxis_)
        return row < xs_.size() ? std::optional(row) : std::nullopt;
    // timeRows_ rises with the row, so a binary search finds the row; rows without a time have no
    // index.
    const auto at = std::lower_bound(timeRows_.begin(), timeRows_.end(), row);
    if (at == timeRows_.end() || *at != row)
        return std::nullopt;
    return static_cast<std::size_t>(at - timeRows_.begin());
}

std::optional<double> ProfileForm::ChartXOfRow(std::size_t row) const
{
    const std::optional<std::size_t> i = AxisIndexOf(row);
    return i ? std::optional(ChartX(xs_[*i])) : std::nullopt;
}

QPoint ProfileForm::ViewPositionOf(std::size_t point) const
{
    const std::optional<double> x = ChartXOfRow(point);
    if (!x)
        return {};
    // The point lies at the row's x and at the plot's vertical centre, in view coordinates; a row
    // with no x gives the default point.
    const QPointF scene = Chart->mapToPosition(QPointF(*x, ElevationAxis->min()), ElevationSeries);
    return ChartView->mapFromScene(QPointF(scene.x(), Chart->plotArea().center().y()));
}

std::optional<double> ProfileForm::ReplayMarkerX() const
{
    // Reads the x of the line's first point, or nothing while the line is hidden or empty.
    if (!ReplayLine->isVisible() || ReplayLine->count() == 0)
        return std::nullopt;
    return ReplayLine->at(0).x();
}

qsizetype ProfileForm::ElevationPointCount() const
{
    return ElevationSeries->count();
}

qsizetype ProfileForm::SpeedPointCount() const
{
    return SpeedSeries->count();
}

std::optional<double> ProfileForm::ChartXOfDistance(double distanceM) const
{
    // On the time axis the row nearest to the distance gives the x, which is nothing if that row
    // has no time.
    if (profile_.Empty())
        return std::nullopt;
    if (!timeAxis_)
        return ChartX(distanceM);
    return ChartXOfRow(geodoc::NearestByDistance(profile_, distanceM));
}

void ProfileForm::PlaceVerticalLine(QLineSeries* line, std::optional<double> x)
{
    // No x hides the line; otherwise its two points run from the bottom to the top of the
    // elevation axis.
    line->setVisible(x.has_value());
    // Showing a series shows its legend entry again: the markers have none.
    for (QLegendMarker* marker : Chart->legend()->markers(line))
        marker->setVisible(false);
    if (x)
        line->replace({QPointF(*x, ElevationAxis->min()), QPointF(*x, ElevationAxis->max())});
}

void ProfileForm::Mark(std::size_t row)
{
    // Kept so that Fill can place the mark again after the axes change.
    marked_ = row;
    FlyBt->setEnabled(true);
    PlaceVerticalLine(MarkLine, ChartXOfRow(row));
    ShowReadout(row);
    emit PointMarked(profile_.Items[row]);
}

void ProfileForm::ShowReadout(std::size_t row)
{
    QStringList parts;
    // Distance always shows; elevation, speed and time only when they are known, and the point's
    // name when it is not blank.
    parts << QStringLiteral("Distance: ") + units_.Length(profile_.DistanceM[row]);
    if (!std::isnan(profile_.ElevationM[row]))
        parts << QStringLiteral("Elevation: ") + units_.Height(profile_.ElevationM[row]);
    if (!std::isnan(profile_.SpeedMps[row]))
        parts << QStringLiteral("Speed: ") + units_.Speed(profile_.SpeedMps[row]);
    if (!std::isnan(profile_.Seconds[row]))
        parts << QStringLiteral("Time: ") + DurationText(profile_.Seconds[row]);
    const QString name = Text(profile_.Items[row]->Name).trimmed();
    if (!name.isEmpty())
        parts << name;
    Readout->setText(parts.join(QStringLiteral("   ")));
}

void ProfileForm::ColouringChosen()
{
    const LineColouring colouring = Colouring();
    // When ColouringRange gives nothing the legend is hidden; the elevation colouring shows its
    // range as heights, any other as speeds.
    const std::optional<std::pair<double, double>> range = ColouringRange(profile_, colouring);
    if (range && colouring == LineColouring::Elevation)
        Legend->SetRange(units_.Height(range->first), units_.Height(range->second));
    else if (range)
        Legend->SetRange(units_.Speed(range->first), units_.Speed(range->second));
    Legend->setVisible(range.has_value());
    emit ColouringChanged(colouring);
}

void ProfileForm::ShowReplayPosition(double distanceM)
{
    // The distance is kept within the line. On an 8000 m line, 2000 m sets the slider to 250, with
    // its signal blocked so that no JumpRequested goes back out.
    replayDistance_ = std::clamp(distanceM, 0.0, profile_.LengthM());
    PlaceVerticalLine(ReplayLine, ChartXOfDistance(*replayDistance_));
    const QSignalBlocker blocker(PositionSlider);
    const double length = profile_.LengthM();
    PositionSlider->setValue(
        length > 0 ? static_cast<int>(std::lround(*replayDistance_ / length * SliderSteps)) : 0);
}

}  // namespace windows
