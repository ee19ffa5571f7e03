#pragma once
// The statistics of a route, track or segment as lines of the open-file
// window's information panel, in the units of the user's measurement
// system: kilometres, metres and km/h, or miles, feet and mph.
#include <QLocale>
#include <QStringList>

#include "geodoc/line_statistics.h"

namespace windows {

// "Statistics:" and one indented line per figure that is known.
QStringList StatisticsLines(const geodoc::LineStatistics& stats, QLocale::MeasurementSystem system);

}  // namespace windows
