/*
 * Reads a file's size and last-write time through QFileInfo and formats byte counts for display.
 * The time is turned into the day-count date-time with EncodeDate and CombineDateTime.
 */
#include "geodoc/file_info.h"

#include <QDateTime>
#include <QFileInfo>
#include <QString>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "geodoc/date_time.h"

namespace geodoc {
namespace {

// Directories and missing paths count as no file.
bool IsFile(const QFileInfo& info)
{
    return info.exists() && info.isFile();
}

std::string TwoDecimals(double value)
{
    char text[64];
    // Fixed notation with two decimals: 1.5 gives "1.50".
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    return std::string(text, result.ptr);
}

}  // namespace

std::int64_t FileSizeOf(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    if (path.empty() || !IsFile(info))
        return -1;
    return info.size();
}

double FileDateOf(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    if (path.empty() || !IsFile(info))
        return -1;
    const QDateTime modified = info.lastModified().toLocalTime();
    const QDate date = modified.date();
    const std::optional<int> days =
        modified.isValid() ? EncodeDate(date.year(), date.month(), date.day()) : std::nullopt;
    // An invalid time or a year outside 1 to 9999 gives NaN instead of -1, which keeps it apart
    // from a missing file.
    if (!days)
        return std::numeric_limits<double>::quiet_NaN();
    return CombineDateTime(*days, modified.time().msecsSinceStartOfDay());
}

std::string FileSizeText(bool withByteCount, std::int64_t size)
{
    std::string text;
    // Example: 1500000 is above 999999, so it is divided by 1048576 and shows as "1.43MB"; a
    // negative size falls through to the Bytes form.
    if (size > 999'999'999)
        text = TwoDecimals(static_cast<double>(size) / 1'073'741'824.0) + "GB";
    else if (size > 999'999)
        text = TwoDecimals(static_cast<double>(size) / 1'048'576.0) + "MB";
    else if (size > 999)
        text = TwoDecimals(static_cast<double>(size) / 1'024.0) + "KB";
    else
        return std::to_string(size) + "Bytes";
    if (withByteCount)
        text += " (" + std::to_string(size) + "Bytes)";
    return text;
}

}  // namespace geodoc
