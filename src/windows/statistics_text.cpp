/*
 * Turns lengths, heights, speeds and durations into numbers and text in metric or imperial units,
 * and builds the statistics lines from a LineStatistics. StatisticsLines picks a MeasureUnits from
 * the measurement system and formats each known figure with it.
 */
#include "windows/statistics_text.h"

#include <cmath>

namespace windows {
namespace {

constexpr double MetresPerMile = 1609.344;
constexpr double MetresPerFoot = 0.3048;

QString Fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

}  // namespace

QString DurationText(double seconds)
{
    // Rounding to whole seconds first keeps the fields consistent: 3725.4 s gives "1:02:05". Hours
    // are not wrapped, so 90000 s gives "25:00:00".
    const auto total = static_cast<long long>(std::llround(seconds));
    return QStringLiteral("%1:%2:%3")
        .arg(total / 3600)
        .arg(total / 60 % 60, 2, 10, QChar('0'))
        .arg(total % 60, 2, 10, QChar('0'));
}

QString MeasureUnits::Length(double metres) const
{
    if (!Metric)
        return Fixed(metres / MetresPerMile, 2) + QStringLiteral(" mi");
    // Metric lengths below 1000 m are whole metres, longer ones kilometres to two decimals: 1234 m
    // gives "1.23 km".
    return metres < 1000 ? Fixed(metres, 0) + QStringLiteral(" m")
                         : Fixed(metres / 1000, 2) + QStringLiteral(" km");
}

QString MeasureUnits::Height(double metres) const
{
    return Fixed(HeightValue(metres), 0) + QChar(' ') + HeightName();
}

QString MeasureUnits::Speed(double metresPerSecond) const
{
    return Fixed(SpeedValue(metresPerSecond), 1) + QChar(' ') + SpeedName();
}

double MeasureUnits::LongLengthValue(double metres) const
{
    return Metric ? metres / 1000 : metres / MetresPerMile;
}

double MeasureUnits::HeightValue(double metres) const
{
    return Metric ? metres : metres / MetresPerFoot;
}

double MeasureUnits::SpeedValue(double metresPerSecond) const
{
    // 10 m/s gives 36 km/h, or 10 * 3600 / 1609.344 = 22.37 mph.
    return Metric ? metresPerSecond * 3.6 : metresPerSecond * 3600 / MetresPerMile;
}

QStringList StatisticsLines(const geodoc::LineStatistics& stats, QLocale::MeasurementSystem system)
{
    const MeasureUnits units = MeasureUnits::Of(system);
    // The title, point count and length are always present; the optional figures follow.
    QStringList lines{QStringLiteral("Statistics:"), QStringLiteral("  Points: %1").arg(stats.Points),
                      QStringLiteral("  Length: ") + units.Length(stats.LengthM)};
    // A figure without a value adds no line, so the lines keep the order of the calls below.
    const auto add = [&lines](const char* label, const std::optional<double>& value, auto format) {
        if (value)
            lines << QStringLiteral("  ") + QLatin1String(label) + QStringLiteral(": ") + format(*value);
    };
    const auto duration = [](double s) { return DurationText(s); };
    const auto speed = [&units](double v) { return units.Speed(v); };
    const auto height = [&units](double m) { return units.Height(m); };
    add("Duration", stats.DurationS, duration);
    add("Moving time", stats.MovingS, duration);
    add("Average speed", stats.AverageSpeedMps, speed);
    add("Moving speed", stats.MovingSpeedMps, speed);
    add("Top speed", stats.MaxSpeedMps, speed);
    add("Ascent", stats.AscentM, height);
    add("Descent", stats.DescentM, height);
    add("Lowest", stats.MinEleM, height);
    add("Highest", stats.MaxEleM, height);
    return lines;
}

}  // namespace windows
