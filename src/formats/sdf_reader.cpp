/*
 * Reads a Suunto data file line by line into a geo-document. ReadSdfFile runs a small stage
 * machine: it waits for "[HEADER]", takes TYPE and NAME until "[POINTS]", then hands each tagged
 * point line to SdfDocument. SdfDocument splits the line with TakeSdfField and turns date and time
 * fields into a value through SdfDateTime. It adds waypoints to the waypoints group and track
 * points to one track with one segment, which it creates at the first track point. The item tree
 * is filled and the document closed only after the whole file has been read without an error
 * result.
 */
#include "formats/sdf_reader.h"

#include <filesystem>

#include "formats/lined_file_stream.h"
#include "geodoc/date_time.h"

namespace formats {
namespace {

using geodoc::Element;
using geodoc::ElementName;
using geodoc::GeoItem;

// Only `text` is folded to upper case, so `upper` must already be upper-case ASCII; bytes outside
// a-z compare as they are.
bool EqualsIgnoringCase(std::string_view text, std::string_view upper)
{
    if (text.size() != upper.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
        if (c != upper[i])
            return false;
    }
    return true;
}

bool StartsIgnoringCase(std::string_view text, std::string_view upper)
{
    return text.size() >= upper.size() && EqualsIgnoringCase(text.substr(0, upper.size()), upper);
}

// Takes one field off the front of `rest`: a quoted field runs to the next
// double quote (the rest then starts behind the next comma after it), any
// other field to the next comma. A quoted field without its closing quote
// is the rest of the line.
std::string_view TakeSdfField(std::string_view& rest)
{
    // Example: from `"WP","Home",60.1` the first call returns WP and leaves `"Home",60.1`;
    // characters between a closing quote and the next comma, as in `"ab"cd,`, are dropped.
    rest = TrimLine(rest);
    std::string_view field;
    if (!rest.empty() && rest.front() == '"') {
        const std::size_t close = rest.find('"', 1);
        if (close == std::string_view::npos) {
            field = rest.substr(1);
            rest = {};
        } else {
            field = rest.substr(1, close - 1);
            const std::size_t comma = rest.find(',', close + 1);
            // With no comma left, rest becomes empty, so every later call yields an empty field:
            // missing trailing fields read as empty instead of failing.
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
    } else {
        const std::size_t comma = rest.find(',');
        field = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return TrimLine(field);
}

// The next run of decimal digits in `text`, what lies before it skipped;
// empty when there is none.
std::string_view TakeDigitRun(std::string_view& text)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t start = 0;
    while (start < text.size() && !isDigit(text[start]))
        ++start;
    std::size_t end = start;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    const std::string_view run = text.substr(start, end - start);
    // The text is cut after the run, so successive calls walk "12.03.21" as 12, 03, 21, whatever
    // the separators are.
    text.remove_prefix(end);
    return run;
}

// The value of a digit run; runs of more than nine digits give 999999999,
// which no date or time field accepts.
int RunValue(std::string_view run)
{
    if (run.size() > 9)
        return 999999999;
    // Leading zeros are harmless ("03" is 3), and an empty run gives 0.
    int value = 0;
    for (const char c : run)
        value = value * 10 + (c - '0');
    return value;
}

// Milliseconds of a run of digits after the seconds, read as a decimal
// fraction of the second ("5" is 500); digits beyond the millisecond are
// dropped.
int FractionMillis(std::string_view run)
{
    int millis = 0;
    int scale = 100;
    // The digits are weighted 100, 10 and 1: "05" gives 50, "123456" gives 123.
    for (std::size_t i = 0; i < run.size() && i < 3; ++i, scale /= 10)
        millis += (run[i] - '0') * scale;
    return millis;
}

// The point tags, written in double quotes and followed by a comma.
enum class PointTag { None, Track, Way, Memory, Alarm };

PointTag TagOf(std::string_view line)
{
    // The tag must be quoted and directly followed by a comma: `"tp",` matches, but `"TP" ,` gives
    // None and the line is skipped.
    if (StartsIgnoringCase(line, "\"TP\","))
        return PointTag::Track;
    if (StartsIgnoringCase(line, "\"WP\","))
        return PointTag::Way;
    if (StartsIgnoringCase(line, "\"MP\","))
        return PointTag::Memory;
    if (StartsIgnoringCase(line, "\"AP\","))
        return PointTag::Alarm;
    return PointTag::None;
}

// "4 (M9 TrackLog, Suunto Sail Manager)"; none for a type not read.
std::optional<std::string> InternalTypeOf(std::string_view type)
{
    if (type == "4")
        return "4 (M9 TrackLog, Suunto Sail Manager)";
    if (type == "5")
        return "5 (Route, Suunto Sail or Trek Manager)";
    if (type == "28")
        return "28 (X9 TrackLog, Suunto Trek Manager)";
    return std::nullopt;
}

// Adds the points of one file to the builder and keeps the track segment between calls, so every
// track point of the file lands in the same segment.
class SdfDocument {
public:
    SdfDocument(geodoc::DocumentBuilder& mod, int today) : mod_(mod), today_(today) {}

    // false when a date or time does not exist.
    bool AddPoint(PointTag tag, std::string_view rest)
    {
        // AddPoint gets the whole line, so its first field is the tag TagOf already matched.
        TakeSdfField(rest);  // the tag
        switch (tag) {
            // Fields are tag, date, time, latitude, longitude and altitude; the date-time is
            // checked before anything is added, so a rejected line leaves no item behind.
            case PointTag::Track: {
                const std::string_view date = TakeSdfField(rest);
                const std::string_view time = TakeSdfField(rest);
                const std::optional<double> when = SdfDateTime(date, time, today_);
                if (!when)
                    return false;
                GeoItem& item = NewTrackPoint();
                SetTime(item, *when);
                SetCoordinates(item, rest);
                return true;
            }
            case PointTag::Way: {
                GeoItem& item = NewWaypoint(TakeSdfField(rest));
                SetCoordinates(item, rest);
                return true;
            }
            // Fields are tag, name, date, time, then coordinates; like a track point, it is
            // rejected before its waypoint is made.
            case PointTag::Memory: {
                const std::string_view name = TakeSdfField(rest);
                const std::string_view date = TakeSdfField(rest);
                const std::string_view time = TakeSdfField(rest);
                const std::optional<double> when = SdfDateTime(date, time, today_);
                if (!when)
                    return false;
                GeoItem& item = NewWaypoint(name);
                item.Description = "Mempoint";
                SetTime(item, *when);
                SetCoordinates(item, rest);
                return true;
            }
            case PointTag::Alarm: {
                // The radius is the field after the altitude, so SetCoordinates must run before it
                // is taken.
                GeoItem& item = NewWaypoint(TakeSdfField(rest));
                SetCoordinates(item, rest);
                item.Description = "Alarm point, radius " + LineTextToUtf8(TakeSdfField(rest)) + "[m]";
                return true;
            }
            case PointTag::None:
                break;
        }
        // ReadSdfFile never passes None, and None counts as success.
        return true;
    }

private:
    static void SetTime(GeoItem& item, double value)
    {
        item.Time.Value = value;
        // SdfDateTime reads no zone, so points are stored with a zero offset.
        item.Time.ZoneMinutes = 0;
        item.Time.Valid = 1;
    }

    // Latitude, longitude and altitude as written.
    static void SetCoordinates(GeoItem& item, std::string_view& rest)
    {
        // The three texts are kept as written (through LineTextToUtf8), not parsed as numbers;
        // missing fields stay empty.
        item.Coord.Lat = LineTextToUtf8(TakeSdfField(rest));
        item.Coord.Lon = LineTextToUtf8(TakeSdfField(rest));
        item.Coord.Alt = LineTextToUtf8(TakeSdfField(rest));
    }

    GeoItem& NewTrackPoint()
    {
        // The track and its segment are made at the first track point only, so a file without
        // track points gets no tracks group; all later points reuse segment_ and segmentItem_.
        if (!segmentItem_) {
            const Element tracks = mod_.EnsureGroup(ElementName::tracks);
            auto track = mod_.AddItemElement(tracks, ElementName::trk, "Track 1");
            auto segment = mod_.AddItemElement(track.element, ElementName::trkseg, "Segment 1");
            segment.item.EnsureChildren();
            track.item.AddChild(segment.item);
            segment_ = segment.element;
            segmentItem_ = &segment.item;
        }
        // Names count up from the segment's children: the first point is "Point 1", the fifth
        // "Point 5", the form IsMadeUpName treats as made up.
        auto made = mod_.AddItemElement(segment_, ElementName::trkwpt,
                                        "Point " + std::to_string(segmentItem_->ChildCount() + 1));
        segmentItem_->AddChild(made.item);
        return made.item;
    }

    GeoItem& NewWaypoint(std::string_view name)
    {
        const Element group = mod_.EnsureGroup(ElementName::waypoints);
        // A waypoint without a name gets "noname", which IsMadeUpName also recognises.
        return mod_
            .AddItemElement(group, ElementName::wpt,
                            name.empty() ? std::string("noname") : LineTextToUtf8(name))
            .item;
    }

    geodoc::DocumentBuilder& mod_;
    const int today_;
    Element segment_ = Element::None;
    // Null until the first track point, then set together with segment_.
    GeoItem* segmentItem_ = nullptr;
};

}  // namespace

std::optional<double> SdfDateTime(std::string_view date, std::string_view time, int today)
{
    // An empty date, or one with fewer than three digit runs, silently falls back to `today`.
    int days = today;
    if (!date.empty()) {
        const std::string_view day = TakeDigitRun(date);
        const std::string_view month = TakeDigitRun(date);
        const std::string_view year = TakeDigitRun(date);
        if (!day.empty() && !month.empty() && !year.empty()) {
            int fullYear = RunValue(year);
            // "21" becomes 2021, while "2021" stays as it is.
            if (fullYear < 100)
                fullYear += 2000;
            const std::optional<int> encoded = geodoc::EncodeDate(fullYear, RunValue(month), RunValue(day));
            if (!encoded)
                return std::nullopt;
            days = *encoded;
        }
    }
    if (time.empty())
        return geodoc::CombineDateTime(days, 0);
    // Missing runs read as 0: "10:15" is 10:15:00.000.
    const int hour = RunValue(TakeDigitRun(time));
    const int minute = RunValue(TakeDigitRun(time));
    const int second = RunValue(TakeDigitRun(time));
    const int millis = FractionMillis(TakeDigitRun(time));
    // Runs hold only digits, so no value is negative and only upper bounds are needed; a run too
    // long for RunValue fails here.
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    // Example: "10:15:30.5" gives ((10*60+15)*60+30)*1000+500 = 36930500 milliseconds, computed in
    // long long.
    return geodoc::CombineDateTime(days, ((hour * 60LL + minute) * 60 + second) * 1000 + millis);
}

geodoc::ReaderResult ReadSdfFile(const std::string& path, geodoc::ReadTarget& target)
{
    std::error_code error;
    // An empty path, or one that is no regular file such as a directory, is NotFound; the
    // error_code overload keeps filesystem errors from throwing.
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return geodoc::ReaderResult::NotFound;

    geodoc::DocumentBuilder mod(target);
    mod.SetFileInfo(path);
    mod.FileInfo().FormatName = "SUUNTO Data format";
    // The file info is set before the stream opens, so it is in place even when CannotOpen is
    // returned.
    LinedFileStream stream(path);
    if (!stream.IsOpen())
        return geodoc::ReaderResult::CannotOpen;

    const Element root = mod.NewGeoDocument();
    // Today is read once, so every undated point of the file gets the same day.
    SdfDocument document(mod, geodoc::WholeDays(geodoc::CurrentLocalDateTime()));
    enum class Stage { BeforeHeader, Header, Points } stage = Stage::BeforeHeader;
    std::string name;
    while (!stream.AtEnd()) {
        const std::string_view line = TrimLine(stream.ReadLine());
        if (line.empty())
            continue;
        switch (stage) {
            case Stage::BeforeHeader:
                // Lines before "[HEADER]" are ignored, whatever they hold.
                if (EqualsIgnoringCase(line, "[HEADER]"))
                    stage = Stage::Header;
                break;
            case Stage::Header: {
                if (EqualsIgnoringCase(line, "[POINTS]")) {
                    // The root item is named when "[POINTS]" is reached, so only NAME lines before
                    // it count; without one the root is "GPS device".
                    mod.NewItemFor(root).Name = name.empty() ? std::string("GPS device") : name;
                    stage = Stage::Points;
                    break;
                }
                // Header lines without "=" are skipped; key and value are trimmed, so "TYPE = 28"
                // reads as TYPE and 28.
                const std::size_t equals = line.find('=');
                if (equals == std::string_view::npos)
                    break;
                const std::string_view key = TrimLine(line.substr(0, equals));
                const std::string_view value = TrimLine(line.substr(equals + 1));
                if (EqualsIgnoringCase(key, "TYPE")) {
                    const std::optional<std::string> internalType = InternalTypeOf(value);
                    // InternalType is stored even for an unknown type, so the raw value is kept
                    // when TypeNotSupported is returned; a header without TYPE is read like any
                    // other.
                    mod.FileInfo().InternalType = internalType ? *internalType : LineTextToUtf8(value);
                    if (!internalType)
                        return geodoc::ReaderResult::TypeNotSupported;
                } else if (EqualsIgnoringCase(key, "NAME")) {
                    name = LineTextToUtf8(value);
                }
                break;
            }
            case Stage::Points: {
                // Once in Points, a second "[HEADER]" or any untagged line is skipped; the first
                // bad date or time ends the read.
                const PointTag tag = TagOf(line);
                if (tag != PointTag::None && !document.AddPoint(tag, line))
                    return geodoc::ReaderResult::BadDateTime;
                break;
            }
        }
    }
    // An overlong line (Corrupt) and a read failure (CannotOpen) are checked before the
    // missing-section check and take precedence over it.
    if (stream.LineTooLong())
        return geodoc::ReaderResult::Corrupt;
    if (stream.Failed())
        return geodoc::ReaderResult::CannotOpen;
    // Ending before "[POINTS]" is Corrupt, even when the header was read.
    if (stage != Stage::Points)
        return geodoc::ReaderResult::Corrupt;
    mod.DocumentIcon = geodoc::ItemIcon::Document;
    // Reached only on success, after all points are added.
    mod.FillItemTree();
    mod.CloseGeoDocument();
    return geodoc::ReaderResult::Ok;
}

}  // namespace formats
