#include "formats/nmea_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "formats/lined_file_stream.h"
#include "geodoc/date_time.h"
#include "util/number_text.h"

namespace formats {
namespace {

using geodoc::Element;
using geodoc::ElementName;
using geodoc::GeoItem;
using geodoc::GeoTime;

// Kinds of a parsed sentence or collected entry.
enum NmeaKind : std::uint8_t {
    RmcFix = 0,
    GgaFix = 1,
    GllFix = 2,
    Waypoint = 3,
    Unusable = 4,
    NothingYet = 5,
};

// The altitude of points whose sentences give none.
constexpr std::string_view NoAltitude = "0";

// One parsed sentence, or one collected fix or waypoint. Coordinates stay
// numbers until the document is built: a "GPGGA" or "GPGLL" sentence only
// lends its altitude and time, and formatting is the dearest step of a read,
// so only the coordinates of points are formatted.
struct NmeaItem {
    std::string Name;  // "GPWPL" only
    GeoTime Time;      // zone offset 0 (UTC)
    std::uint8_t Kind = NothingYet;
    float Lat = 0;
    float Lon = 0;
    std::string Alt{NoAltitude};
    std::uint8_t AltGiven = 0;  // Alt came from a sentence
};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Cuts "*hh" off the end of the sentence when hh (read as hexadecimal from
// its first digit on, blanks before it skipped) is the exclusive-or of all
// bytes before the "*".
bool TakeChecksum(std::string_view& sentence)
{
    if (sentence.size() < 3 || sentence[sentence.size() - 3] != '*')
        return false;
    std::string_view sum = sentence.substr(sentence.size() - 2);
    while (!sum.empty() && sum.front() == ' ')
        sum.remove_prefix(1);
    int stated = -1;
    for (const char c : sum) {
        const int digit = HexDigit(c);
        if (digit < 0)
            break;
        stated = (stated < 0 ? 0 : stated * 16) + digit;
    }
    if (stated < 0)
        return false;
    sentence.remove_suffix(3);
    unsigned char computed = 0;
    for (const char c : sentence)
        computed ^= static_cast<unsigned char>(c);
    return computed == stated;
}

// The fields of a sentence, taken one at a time from the front: the text
// before the next ",", trimmed; the last field is taken as it is.
class FieldReader {
public:
    explicit FieldReader(std::string_view fields) : rest_(fields) {}

    std::string_view Next()
    {
        const std::size_t at = Comma();
        if (at == rest_.size()) {
            const std::string_view last = rest_;
            rest_ = {};
            return last;
        }
        const std::string_view field = TrimLine(rest_.substr(0, at));
        rest_.remove_prefix(at + 1);
        return field;
    }

    void Skip(int count)
    {
        for (int i = 0; i < count; ++i)
            rest_.remove_prefix(std::min(Comma() + 1, rest_.size()));
    }

    std::string_view Rest() const { return rest_; }

private:
    // Fields are short: a plain scan beats a library search here.
    std::size_t Comma() const
    {
        std::size_t at = 0;
        while (at < rest_.size() && rest_[at] != ',')
            ++at;
        return at;
    }

    std::string_view rest_;
};

// Two decimal digits at text[at]; -1 when they are not both digits.
int TwoDigits(std::string_view text, std::size_t at)
{
    if (at + 2 > text.size())
        return -1;
    const char a = text[at];
    const char b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return -1;
    return (a - '0') * 10 + (b - '0');
}

// Milliseconds from midnight of hhmmss or hhmmss.fff; the digits after the
// "." are a decimal fraction of the second (".5" is half a second), those
// beyond the millisecond dropped.
std::optional<long long> ParseTimeOfDay(std::string_view text)
{
    const std::size_t dot = text.find('.');
    const std::string_view clock = text.substr(0, dot);
    const int hour = TwoDigits(clock, 0);
    const int minute = TwoDigits(clock, 2);
    const int second = TwoDigits(clock, 4);
    if (hour < 0 || minute < 0 || second < 0 || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    long long millis = 0;
    if (dot != std::string_view::npos) {
        const std::string_view fraction = text.substr(dot + 1);
        if (fraction.empty())
            return std::nullopt;
        int scale = 100;
        for (const char c : fraction) {
            if (c < '0' || c > '9')
                return std::nullopt;
            millis += (c - '0') * scale;
            scale /= 10;
        }
    }
    return ((hour * 60LL + minute) * 60 + second) * 1000 + millis;
}

// Day number of ddmmyy; years up to 80 are 20yy, later ones 19yy.
std::optional<int> ParseDate(std::string_view text)
{
    const int day = TwoDigits(text, 0);
    const int month = TwoDigits(text, 2);
    const int year = TwoDigits(text, 4);
    if (day < 0 || month < 0 || year < 0)
        return std::nullopt;
    return geodoc::EncodeDate(year <= 80 ? 2000 + year : 1900 + year, month, day);
}

// A time of day on the day `days`, in UTC.
GeoTime TimeOn(int days, std::string_view clock)
{
    GeoTime time;
    if (const std::optional<long long> millis = ParseTimeOfDay(clock)) {
        time.Value = geodoc::CombineDateTime(days, *millis);
        time.Valid = 1;
    }
    return time;
}

// Degrees and minutes of a value of plain digits around its "." (at `dot`)
// with at most 15 digits, the form receivers write. The digits as whole
// numbers, divided by a power of ten, are exactly the correctly rounded
// values a full parser gives; false for any other form.
bool ReadPlainCoordinate(std::string_view value, std::size_t dot, double& degrees, double& minutes)
{
    static constexpr double PowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (value.size() > 16)
        return false;
    std::int64_t whole = 0;
    for (std::size_t i = 0; i < dot; ++i) {
        if (value[i] < '0' || value[i] > '9')
            return false;
        whole = whole * 10 + (value[i] - '0');
    }
    std::int64_t minuteDigits = whole % 100;
    for (std::size_t i = dot + 1; i < value.size(); ++i) {
        if (value[i] < '0' || value[i] > '9')
            return false;
        minuteDigits = minuteDigits * 10 + (value[i] - '0');
    }
    degrees = static_cast<double>(whole / 100);
    minutes = static_cast<double>(minuteDigits) / PowersOfTen[value.size() - dot - 1];
    return true;
}

bool IsLetter(std::string_view field, char lower)
{
    return field.size() == 1 && (field[0] | 0x20) == lower;
}

// Fields: time, status, latitude, hemisphere, longitude, hemisphere, speed,
// course, date, magnetic variation and its direction, mode.
void ParseRmc(FieldReader fields, NmeaItem& slot)
{
    const std::string_view clock = fields.Next();
    const std::string_view status = fields.Next();
    const std::string_view lat = fields.Next();
    const std::string_view latHemisphere = fields.Next();
    const std::string_view lon = fields.Next();
    const std::string_view lonHemisphere = fields.Next();
    fields.Skip(2);
    const std::string_view date = fields.Next();
    fields.Skip(2);
    const std::string_view mode = fields.Next();

    const std::optional<float> latitude = ParseNmeaCoordinate(lat, latHemisphere);
    const std::optional<float> longitude = ParseNmeaCoordinate(lon, lonHemisphere);
    // Status V: the receiver itself flags the position as not valid.
    if (!latitude || !longitude || IsLetter(mode, 'n') || IsLetter(status, 'v')) {
        slot.Kind = Unusable;
        return;
    }
    slot.Kind = RmcFix;
    slot.Lat = *latitude;
    slot.Lon = *longitude;
    slot.Alt = NoAltitude;
    slot.AltGiven = 0;
    slot.Time = {};
    const std::optional<long long> millis = ParseTimeOfDay(clock);
    if (!millis)
        return;
    if (date.empty()) {
        slot.Time.Value = geodoc::CombineDateTime(0, *millis);
        slot.Time.Valid = 1;
    } else if (const std::optional<int> days = ParseDate(date)) {
        slot.Time.Value = geodoc::CombineDateTime(*days, *millis);
        slot.Time.Valid = 1;
    }
}

// Fields: time, latitude, hemisphere, longitude, hemisphere, fix quality,
// satellites, dilution, altitude, ...
void ParseGga(FieldReader fields, int today, NmeaItem& slot)
{
    const std::string_view clock = fields.Next();
    const std::string_view lat = fields.Next();
    const std::string_view latHemisphere = fields.Next();
    const std::string_view lon = fields.Next();
    const std::string_view lonHemisphere = fields.Next();
    const std::string_view quality = fields.Next();
    fields.Skip(2);
    const std::string_view altitude = fields.Next();
    const std::optional<float> latitude = ParseNmeaCoordinate(lat, latHemisphere);
    const std::optional<float> longitude = ParseNmeaCoordinate(lon, lonHemisphere);
    if (quality == "0" || !latitude || !longitude) {
        slot.Kind = Unusable;
        return;
    }
    slot.Kind = GgaFix;
    slot.Lat = *latitude;
    slot.Lon = *longitude;
    slot.Alt = LineTextToUtf8(altitude);
    slot.AltGiven = 1;
    slot.Time = TimeOn(today, clock);
}

// Fields: latitude, hemisphere, longitude, hemisphere, time.
void ParseGll(FieldReader fields, int today, NmeaItem& slot)
{
    const std::string_view lat = fields.Next();
    const std::string_view latHemisphere = fields.Next();
    const std::string_view lon = fields.Next();
    const std::string_view lonHemisphere = fields.Next();
    const std::string_view clock = fields.Next();
    if (!ParseNmeaCoordinate(lat, latHemisphere) || !ParseNmeaCoordinate(lon, lonHemisphere)) {
        slot.Kind = Unusable;
        return;
    }
    slot.Kind = GllFix;
    slot.Time = TimeOn(today, clock);
}

// Fields: latitude, hemisphere, longitude, hemisphere; the rest is the name.
void ParseWpl(FieldReader fields, NmeaItem& slot)
{
    const std::string_view lat = fields.Next();
    const std::string_view latHemisphere = fields.Next();
    const std::string_view lon = fields.Next();
    const std::string_view lonHemisphere = fields.Next();
    const std::optional<float> latitude = ParseNmeaCoordinate(lat, latHemisphere);
    const std::optional<float> longitude = ParseNmeaCoordinate(lon, lonHemisphere);
    if (!latitude || !longitude) {
        slot.Kind = Unusable;
        return;
    }
    slot.Kind = Waypoint;
    slot.Lat = *latitude;
    slot.Lon = *longitude;
    slot.Alt = NoAltitude;
    slot.AltGiven = 0;
    slot.Time = {};
    slot.Name = LineTextToUtf8(TrimLine(fields.Rest()));
}

// A position rounded to five decimals, as the repeated-position test
// compares it.
struct RoundedPosition {
    float lat;
    float lon;
    bool operator==(const RoundedPosition&) const = default;
};

float RoundToFiveDecimals(float value)
{
    return static_cast<float>(std::round(static_cast<double>(value) * 1e5) / 1e5);
}

// Builds the geo-document from the collected entries as they come.
// Consecutive fixes at the same rounded position give one point (a
// receiver standing still repeats its position); waypoints are always kept
// and do not count as a position of the track.
class NmeaDocument {
public:
    explicit NmeaDocument(geodoc::DocumentBuilder& mod) : mod_(mod) {}

    void Append(const NmeaItem& entry)
    {
        if (!started_) {
            mod_.NewItemFor(mod_.DocumentElement()).Name = "GPS device";
            started_ = true;
        }
        if (entry.Kind == Waypoint) {
            AddWaypoint(entry);
            return;
        }
        const RoundedPosition position{RoundToFiveDecimals(entry.Lat), RoundToFiveDecimals(entry.Lon)};
        if (segment_ != Element::None && position == lastFix_)
            return;
        lastFix_ = position;
        AddFix(entry);
    }

    bool Empty() const { return !started_; }

private:
    void SetCoordinates(GeoItem& item, const NmeaItem& entry)
    {
        util::GeneralText buffer;
        item.Coord.Lat = util::FormatGeneral(entry.Lat, buffer);
        item.Coord.Lon = util::FormatGeneral(entry.Lon, buffer);
        item.Coord.Alt = entry.Alt;
        item.AltGiven = entry.AltGiven;
        item.Time = entry.Time;
    }

    void AddFix(const NmeaItem& entry)
    {
        if (segment_ == Element::None) {
            const Element tracks = mod_.EnsureGroup(ElementName::tracks);
            auto track = mod_.AddItemElement(tracks, ElementName::trk, "Track 1");
            auto segment = mod_.AddItemElement(track.element, ElementName::trkseg, "Segment 1");
            segment.item.EnsureChildren();
            track.item.AddChild(segment.item);
            segment_ = segment.element;
            segmentItem_ = &segment.item;
        }
        char name[32] = "Point ";
        const char* end = std::to_chars(name + 6, name + sizeof name, segmentItem_->ChildCount() + 1).ptr;
        auto made = mod_.AddItemElement(segment_, ElementName::trkwpt,
                                        std::string_view(name, static_cast<std::size_t>(end - name)));
        SetCoordinates(made.item, entry);
        segmentItem_->AddChild(made.item);
    }

    void AddWaypoint(const NmeaItem& entry)
    {
        const Element group = mod_.EnsureGroup(ElementName::waypoints);
        auto made = mod_.AddItemElement(group, ElementName::wpt,
                                        entry.Name.empty() ? std::string_view("noname") : entry.Name);
        SetCoordinates(made.item, entry);
    }

    geodoc::DocumentBuilder& mod_;
    bool started_ = false;
    Element segment_ = Element::None;
    GeoItem* segmentItem_ = nullptr;
    RoundedPosition lastFix_{0, 0};
};

// The four slots and the pending fix while the sentences are read.
class SentenceCollector {
public:
    SentenceCollector(NmeaDocument& document, int today) : document_(document), today_(today) {}

    // A sentence without "$" whose checksum was checked and cut off.
    void Take(std::string_view sentence)
    {
        const std::size_t comma = sentence.find(',');
        if (comma == std::string_view::npos)
            return;
        const std::string_view type = SentenceType(sentence.substr(0, comma));
        const FieldReader fields(sentence.substr(comma + 1));
        if (type == "RMC") {
            rmcSeen_ = true;
            ggaOnly_.clear();
            if (fixPending_) {
                ClosePendingFix();
                for (NmeaItem* slot : {&rmc_, &gga_, &gll_, &wpl_})
                    slot->Kind = NothingYet;
                fixPending_ = false;
            }
            ParseRmc(fields, rmc_);
            fixPending_ = true;
        } else if (type == "GGA") {
            if (fixPending_)
                ParseGga(fields, today_, gga_);
            else if (!rmcSeen_)
                KeepGgaFix(fields);
        } else if (type == "GLL") {
            if (fixPending_)
                ParseGll(fields, today_, gll_);
        } else if (type == "WPL") {
            ParseWpl(fields, wpl_);
            if (wpl_.Kind == Waypoint)
                document_.Append(wpl_);
        }
    }

    void Finish()
    {
        if (fixPending_)
            ClosePendingFix();
        fixPending_ = false;
        // A log of a receiver that writes no "RMC" still has its fixes.
        for (NmeaItem& fix : ggaOnly_) {
            fix.Kind = RmcFix;
            document_.Append(fix);
        }
        ggaOnly_.clear();
    }

private:
    // "RMC", "GGA", ... of an identifier whose talker is a satellite system
    // (GP GPS, GN several, GL GLONASS, GA Galileo, GB and BD BeiDou, GQ
    // QZSS, GI NavIC), in upper case; empty for any other identifier.
    static std::string_view SentenceType(std::string_view id)
    {
        if (id.size() != 5)
            return {};
        char upper[5];
        for (std::size_t i = 0; i < 5; ++i)
            upper[i] = id[i] >= 'a' && id[i] <= 'z' ? static_cast<char>(id[i] - 'a' + 'A') : id[i];
        const std::string_view talker(upper, 2);
        static constexpr std::string_view Talkers[] = {"GP", "GN", "GL", "GA", "GB", "BD", "GQ", "GI"};
        if (std::find(std::begin(Talkers), std::end(Talkers), talker) == std::end(Talkers))
            return {};
        static constexpr std::string_view Types[] = {"RMC", "GGA", "GLL", "WPL"};
        const std::string_view type(upper + 2, 3);
        const auto known = std::find(std::begin(Types), std::end(Types), type);
        return known == std::end(Types) ? std::string_view() : *known;
    }

    // A "GGA" fix of a log without "RMC" so far, kept with its time of day
    // alone (the sentence has no date) until the log ends.
    void KeepGgaFix(const FieldReader& fields)
    {
        NmeaItem fix;
        ParseGga(fields, 0, fix);
        if (fix.Kind == GgaFix)
            ggaOnly_.push_back(std::move(fix));
    }

    // The fix of the "GPRMC" slot, with the altitude of a usable "GPGGA"
    // since, and its time (or that of a "GPGLL") when the "GPRMC" had none.
    void ClosePendingFix()
    {
        if (rmc_.Kind != RmcFix)
            return;
        NmeaItem& entry = rmc_;
        entry.Name.clear();
        const bool ggaUsable = gga_.Kind == GgaFix;
        if (ggaUsable) {
            entry.Alt = gga_.Alt;
            entry.AltGiven = gga_.AltGiven;
        }
        if (!entry.Time.Valid) {
            if (ggaUsable && gga_.Time.Valid) {
                entry.Time = gga_.Time;
            } else if (gll_.Kind == GllFix && gll_.Time.Valid) {
                entry.Time = gll_.Time;
            }
        }
        document_.Append(entry);
    }

    NmeaDocument& document_;
    const int today_;
    NmeaItem rmc_;
    NmeaItem gga_;
    NmeaItem gll_;
    NmeaItem wpl_;
    bool fixPending_ = false;
    bool rmcSeen_ = false;
    std::vector<NmeaItem> ggaOnly_;
};

}  // namespace

std::optional<float> ParseNmeaCoordinate(std::string_view value, std::string_view hemisphere)
{
    const std::size_t dot = value.find('.');
    if (dot == std::string_view::npos || dot < 3)
        return std::nullopt;
    double degrees = 0;
    double minutes = 0;
    if (!ReadPlainCoordinate(value, dot, degrees, minutes)) {
        const std::optional<double> degreesRead = util::ParseDouble(value.substr(0, dot - 2));
        const std::optional<double> minutesRead = util::ParseDouble(value.substr(dot - 2));
        if (!degreesRead || !minutesRead)
            return std::nullopt;
        degrees = *degreesRead;
        minutes = *minutesRead;
    }
    auto coordinate = static_cast<float>(degrees + minutes / 60.0);
    if (!std::isfinite(coordinate))
        return std::nullopt;
    if (IsLetter(hemisphere, 's') || IsLetter(hemisphere, 'w')) {
        coordinate = -coordinate;
    } else if (!IsLetter(hemisphere, 'n') && !IsLetter(hemisphere, 'e')) {
        return std::nullopt;
    }
    return coordinate;
}

geodoc::ReaderResult ReadNmeaFile(const std::string& path, geodoc::ReadTarget& target)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return geodoc::ReaderResult::NotFound;

    geodoc::DocumentBuilder mod(target);
    mod.SetFileInfo(path);
    mod.FileInfo().FormatName = "NMEA 0183 sentences";
    LinedFileStream stream(path);
    if (!stream.IsOpen())
        return geodoc::ReaderResult::CannotOpen;

    mod.NewGeoDocument();
    NmeaDocument document(mod);
    // Times of sentences without a date fall on today's local date.
    SentenceCollector collector(document, geodoc::WholeDays(geodoc::CurrentLocalDateTime()));
    // What is left of the current line: several sentences may share one.
    std::string_view pending;
    while (!pending.empty() || !stream.AtEnd()) {
        if (pending.empty())
            pending = TrimLine(stream.ReadLine());
        const std::size_t dollar = pending.find('$');
        if (dollar == std::string_view::npos || pending.size() <= 3) {
            pending = {};
            continue;
        }
        pending.remove_prefix(dollar + 1);
        const std::size_t next = pending.find('$');
        std::string_view sentence = pending.substr(0, next);
        pending = next == std::string_view::npos ? std::string_view() : pending.substr(next);
        if (!sentence.empty() && TakeChecksum(sentence))
            collector.Take(sentence);
    }
    collector.Finish();
    if (stream.LineTooLong())
        return geodoc::ReaderResult::Corrupt;
    if (stream.Failed())
        return geodoc::ReaderResult::CannotOpen;

    mod.DocumentIcon = geodoc::ItemIcon::Document;
    mod.FillItemTree();
    mod.CloseGeoDocument();
    return document.Empty() ? geodoc::ReaderResult::NothingLoaded : geodoc::ReaderResult::Ok;
}

}  // namespace formats
