/*
 * Reads and writes the user's waypoints as an INI-style text file in the application data folder.
 * ParseIni turns the text into sections and keys with lowercased names. ReadUserWpStore then walks
 * the sections waypoint1, waypoint2 and so on up to the first missing number, using a default for
 * each key that is absent or unreadable. UserWpStoreText writes the same layout back with CRLF
 * line ends. WriteUserWpStore deletes the file for an empty list and otherwise replaces it whole
 * through a QSaveFile.
 */
#include "windows/user_wp_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string_view>

#include "util/number_text.h"

namespace windows {
namespace {

std::string_view Trim(std::string_view s)
{
    // Every byte at or below space counts as blank, so tabs, the CR of CRLF lines and control
    // bytes go; the unsigned cast keeps UTF-8 bytes above 127 from reading as negative.
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s)
{
    std::string out(s);
    // Only ASCII letters change, so names with other bytes compare byte for byte.
    for (char& ch : out)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return out;
}

// Sections and their keys, names compared without regard to case; the first
// of repeated sections or keys counts, as with Windows profile files.
using Section = std::map<std::string, std::string>;
using Sections = std::map<std::string, Section>;

Sections ParseIni(std::string_view text)
{
    Sections sections;
    Section* current = nullptr;
    std::string currentName;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        // With no newline left, the last line takes the rest of the text and the loop ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            const std::string name =
                Lower(Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1)));
            const bool known = sections.count(name) > 0;
            // A repeated section leaves current null, so its keys fall to the check below and are
            // dropped.
            current = known ? nullptr : &sections[name];
            continue;
        }
        const std::size_t eq = line.find('=');
        // Lines before any section, lines inside a repeated section and lines without '=' are
        // skipped.
        if (!current || eq == std::string_view::npos)
            continue;
        std::string_view value = Trim(line.substr(eq + 1));
        // One matching pair of quotes is taken off, so Name="Home" gives Home, while "'x" keeps
        // both characters.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // emplace never replaces an existing key, so the first of repeated keys wins.
        current->emplace(Lower(Trim(line.substr(0, eq))), std::string(value));
    }
    return sections;
}

// A 32-bit integer in decimal, or in hexadecimal after "0x" or "$".
std::optional<std::int32_t> ParseInteger(std::string_view text)
{
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() > 1 && text[0] == '$') {
        base = 16;
        text.remove_prefix(1);
    }
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // Fails on an empty number, on any trailing character, or on a second sign such as "--5",
    // which from_chars rejects.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    // Unsigned hex keeps all 32 bits, so "0xFFFFFFFF" reads as -1, the same bits the writer's
    // signed Color gives.
    if (base == 16 && !negative) {
        if (magnitude > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    }
    // 2147483648 passes here only so that "-2147483648" reaches int32 min; unsigned it is refused
    // at the next check.
    if (magnitude > 2147483648ULL)
        return std::nullopt;
    const std::int64_t value =
        negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// A name on one line; a name that starts and ends with the same quote gets
// another pair, which reading takes off again.
std::string NameValue(std::string_view name)
{
    std::string value(name);
    for (char& ch : value)
        if (ch == '\r' || ch == '\n')
            ch = ' ';
    // "\"Home\"" is written as "\"\"Home\"\"", and ParseIni's single strip returns the original
    // quoted name.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.front() + value + value.back();
    return value;
}

}  // namespace

QString UserWpStorePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/UserWaypoints.ini");
}

std::vector<StoredWaypoint> ReadUserWpStore(const QString& path)
{
    std::vector<StoredWaypoint> result;
    QFile file(path);
    // A missing or unopenable file reads as no waypoints.
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const QByteArray bytes = file.readAll();
    std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // Editors may put a byte order mark before the first section.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    const Sections sections = ParseIni(text);
    // A gap ends the list: with Waypoint1, Waypoint2 and Waypoint4 only two points are read.
    for (int n = 1;; ++n) {
        const auto found = sections.find("waypoint" + std::to_string(n));
        if (found == sections.end())
            break;
        const Section& keys = found->second;
        auto text = [&keys](const char* key) -> const std::string* {
            const auto it = keys.find(key);
            return it == keys.end() ? nullptr : &it->second;
        };
        auto real = [&](const char* key, double fallback) {
            const std::string* t = text(key);
            const std::optional<double> v = t ? util::ParseDouble(*t) : std::nullopt;
            // Infinities and NaN fall back as if the key were missing.
            return v && std::isfinite(*v) ? *v : fallback;
        };
        auto integer = [&](const char* key, std::int32_t fallback) {
            const std::string* t = text(key);
            const std::optional<std::int32_t> v = t ? ParseInteger(*t) : std::nullopt;
            return v ? *v : fallback;
        };
        StoredWaypoint wp;
        if (const std::string* name = text("name"))
            wp.Name = *name;
        wp.Lat = real("lat", 0);
        wp.Lon = real("lon", 0);
        // Colour defaults to 255 when Color is absent or unreadable.
        wp.Colour = static_cast<std::uint32_t>(integer("color", 255));
        wp.Alt = real("alt", 0);
        // Only the low byte is kept, so AltKind=300 gives 44.
        wp.AltKind = static_cast<std::uint8_t>(integer("altkind", 0) & 0xFF);
        wp.Icon = static_cast<std::uint8_t>(integer("icon", 0) & 0xFF);
        // Absent means shown; any nonzero integer also counts as shown.
        wp.Show = integer("show", 1) != 0;
        result.push_back(std::move(wp));
    }
    return result;
}

std::string UserWpStoreText(const std::vector<StoredWaypoint>& waypoints)
{
    std::string text;
    text.reserve(waypoints.size() * 128);
    int n = 0;
    for (const StoredWaypoint& wp : waypoints) {
        // Sections are renumbered from 1 in list order, which is the order the reader's loop
        // needs.
        text += "[Waypoint" + std::to_string(++n) + "]\r\n";
        text += "Name=" + NameValue(wp.Name) + "\r\n";
        text += "Lat=" + util::FormatGeneral(wp.Lat) + "\r\n";
        text += "Lon=" + util::FormatGeneral(wp.Lon) + "\r\n";
        // Signed, so that every 32-bit value reads back as written.
        text += "Color=" + std::to_string(static_cast<std::int32_t>(wp.Colour)) + "\r\n";
        text += "Alt=" + util::FormatGeneral(wp.Alt) + "\r\n";
        text += "AltKind=" + std::to_string(wp.AltKind) + "\r\n";
        text += "Icon=" + std::to_string(wp.Icon) + "\r\n";
        text += wp.Show ? "Show=1\r\n" : "Show=0\r\n";
    }
    return text;
}

StoreWriteResult WriteUserWpStore(const QString& path, const std::vector<StoredWaypoint>& waypoints)
{
    // An empty list deletes the store, and a store that is already absent counts as success.
    if (waypoints.empty()) {
        if (!QFile::exists(path))
            return {};
        QFile store(path);
        if (store.remove())
            return {};
        return {false, store.errorString()};
    }
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return {false, QStringLiteral("Cannot create the folder %1").arg(folder)};
    // The new text goes to a file beside the store and replaces it only
    // once it is complete and on disk.
    QSaveFile file(path);
    // Unbuffered: a write that fails when a buffer is flushed on commit is
    // not seen by QSaveFile, which would then put the cut file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {false, file.errorString()};
    const std::string text = UserWpStoreText(waypoints);
    // A short write abandons the temporary file, leaving the old store as it was.
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        const QString error = file.errorString();
        file.cancelWriting();
        return {false, error};
    }
    // commit reports failures both in flushing and in renaming over the store.
    if (!file.commit())
        return {false, file.errorString()};
    return {};
}

}  // namespace windows
