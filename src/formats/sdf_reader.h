#pragma once
// Suunto data files (".sdf"): a "[HEADER]" section (TYPE, NAME) and a
// "[POINTS]" section of track points ("TP"), waypoints ("WP"), memory
// points ("MP") and alarm points ("AP"), one per line.
#include <optional>
#include <string>
#include <string_view>

#include "geodoc/geo_document.h"

namespace formats {

// 1 "[POINTS]" was reached (also when no point follows); -1 no path or no
// such file; -2 no "[HEADER]" or no "[POINTS]" after it; -20 a TYPE other
// than 4, 5 or 28; geodoc::ReaderResult::BadDateTime; CannotOpen (-50) the file cannot
// be opened or read. The item tree is changed only with 1.
geodoc::ReaderResult ReadSdfFile(const std::string& path, geodoc::ReadTarget& target);

// The date-time of a point: the date from the first three digit runs of
// `date` (day, month, year; years below 100 in 2000-2099), else the day
// `today`; plus the clock from the digit runs of `time` (hours, minutes,
// seconds, fraction of the second; missing ones 0). None when the date or
// the time does not exist.
std::optional<double> SdfDateTime(std::string_view date, std::string_view time, int today);

}  // namespace formats
