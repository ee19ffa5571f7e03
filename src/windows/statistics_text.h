#pragma once
// The statistics of a route, track or segment as lines of the open-file
// window's information panel, in the units of the user's measurement
// system: kilometres, metres and km/h, or miles, feet and mph.
#include <QLocale>
#include <QStringList>

#include "geodoc/line_statistics.h"

namespace windows {

// Lengths, heights and speeds in the units of a measurement system: as
// text, and as numbers for the axes of graphs (kilometres or miles, metres
// or feet, km/h or mph).
struct MeasureUnits {
    bool Metric = true;

    static MeasureUnits Of(QLocale::MeasurementSystem system) { return {system == QLocale::MetricSystem}; }
    QString Length(double metres) const;
    QString Height(double metres) const;
    QString Speed(double metresPerSecond) const;
    double LongLengthValue(double metres) const;
    double HeightValue(double metres) const;
    double SpeedValue(double metresPerSecond) const;
    QString LongLengthName() const { return Metric ? QStringLiteral("km") : QStringLiteral("mi"); }
    QString HeightName() const { return Metric ? QStringLiteral("m") : QStringLiteral("ft"); }
    QString SpeedName() const { return Metric ? QStringLiteral("km/h") : QStringLiteral("mph"); }
};

// "h:mm:ss", rounded to the second.
QString DurationText(double seconds);

// "Statistics:" and one indented line per figure that is known.
QStringList StatisticsLines(const geodoc::LineStatistics& stats, QLocale::MeasurementSystem system);

}  // namespace windows
