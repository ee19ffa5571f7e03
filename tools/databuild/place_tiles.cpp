/*
 * Turns gazetteer rows and volcano-list entries into tile records and files each record into the
 * tile of its cell. TimeZoneOffsets and NearestPlaces are built once and passed into RecordOfRow
 * and RecordOfVolcano. The offsets cache fills as zones are looked up and collects the ids the
 * system database lacks. A volcano record takes its time zone from the nearest gazetteer place,
 * and its country too when the list's name yields no code. PlaceTileSet::Add then appends each
 * record's bytes to the tile named for its kind and coordinates.
 */
#include "place_tiles.h"

#include "file_io.h"
#include "place_records.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace databuild {

TimeZoneOffsets::TimeZoneOffsets()
{
    // Checked once up front, so a system without tzdata fails here rather than quietly giving
    // offset 0 for every zone.
    if (QTimeZone::availableTimeZoneIds().isEmpty())
        throw std::runtime_error("the system has no time-zone database (install tzdata)");
}

double TimeZoneOffsets::HoursOf(const std::string& zone)
{
    if (zone.empty())
        return 0;
    // Each zone id is resolved once. Unknown ids are cached as well, so each one lands in
    // Unknown() a single time.
    if (const auto it = cache_.find(zone); it != cache_.end())
        return it->second;
    double hours = 0;
    const QTimeZone tz(QByteArray::fromStdString(zone));
    if (tz.isValid()) {
        // A fixed date keeps the tiles the same from build to build; the
        // standard offset leaves daylight-saving time out.
        const QDateTime when(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC);
        // standardTimeOffset is in seconds: 19800 s gives 5.5 hours and -12600 s gives -3.5.
        hours = tz.standardTimeOffset(when) / 3600.0;
    } else {
        unknown_.push_back(zone);
    }
    cache_.emplace(zone, hours);
    return hours;
}

// Keeps a reference to the rows, so the vector must outlive this object and must not reallocate.
// byCountry_ holds indices into it, grouped per country code in row order.
NearestPlaces::NearestPlaces(const std::vector<GazetteerRow>& places) : places_(places)
{
    for (std::size_t i = 0; i < places.size(); ++i)
        byCountry_[places[i].Country].push_back(i);
}

const GazetteerRow* NearestPlaces::Nearest(double lat, double lon, const std::string& country) const
{
    constexpr double Degree = std::numbers::pi / 180.0;
    // Squared chord length between points on the unit sphere: monotonic in
    // the great-circle distance and cheap.
    const double cx = std::cos(lat * Degree) * std::cos(lon * Degree);
    const double cy = std::cos(lat * Degree) * std::sin(lon * Degree);
    const double cz = std::sin(lat * Degree);
    // Both points become unit vectors, so the result is 2 - 2 cos of the angle between them: 0 for
    // the same point and 4 for antipodes.
    auto distance = [&](const GazetteerRow& p) {
        const double x = std::cos(p.Lat * Degree) * std::cos(p.Lon * Degree) - cx;
        const double y = std::cos(p.Lat * Degree) * std::sin(p.Lon * Degree) - cy;
        const double z = std::sin(p.Lat * Degree) - cz;
        return x * x + y * y + z * z;
    };
    const GazetteerRow* best = nullptr;
    double bestDistance = std::numeric_limits<double>::max();
    auto consider = [&](const GazetteerRow& p) {
        const double d = distance(p);
        // The comparison is strict, so of equally distant places the first in row order wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = &p;
        }
    };
    const auto group = byCountry_.find(country);
    // An empty code, or one with no places, falls back to a scan of every row. With no rows at
    // all, best stays null.
    if (!country.empty() && group != byCountry_.end()) {
        for (const std::size_t i : group->second)
            consider(places_[i]);
    } else {
        for (const GazetteerRow& p : places_)
            consider(p);
    }
    return best;
}

std::vector<Volcano> ReadVolcanoes(const std::filesystem::path& file)
{
    const std::string text = ReadFileBytes(file);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        throw std::runtime_error(file.string() + ": not a JSON array (" + error.errorString().toStdString() +
                                 ")");
    std::vector<Volcano> volcanoes;
    for (const QJsonValue& item : doc.array()) {
        const QJsonObject o = item.toObject();
        Volcano v;
        v.Name = o.value("name").toString().trimmed().toStdString();
        v.Country = o.value("country").toString().trimmed().toStdString();
        // An item that is not an object reads as an empty one and fails this check.
        if (!o.value("lat").isDouble() || !o.value("lon").isDouble())
            throw std::runtime_error(file.string() + ": volcano \"" + v.Name + "\" has no coordinates");
        v.Lat = o.value("lat").toDouble();
        v.Lon = o.value("lon").toDouble();
        if (std::fabs(v.Lat) > 90 || std::fabs(v.Lon) > 180)
            throw std::runtime_error(file.string() + ": volcano \"" + v.Name + "\" lies off the globe");
        // Without a numeric elevation the default -9999 stays. lround rounds halves away from
        // zero, so 1234.5 becomes 1235.
        if (o.value("elevation").isDouble())
            v.Elevation = static_cast<int>(std::lround(o.value("elevation").toDouble()));
        volcanoes.push_back(std::move(v));
    }
    return volcanoes;
}

tiles::CityData RecordOfRow(const GazetteerRow& row, TimeZoneOffsets& zones)
{
    tiles::CityData record;
    record.Country = row.Country;
    record.Region = row.Admin1;
    record.Name = PlaceNameFor(row.Name, row.AsciiName);
    record.Lat = row.Lat;
    record.Lon = row.Lon;
    record.FeatureClass = row.FeatureClass;
    record.FeatureCode = row.FeatureCode;
    // Populations beyond the int32 range are capped: 3000000000 is stored as 2147483647.
    record.Population = static_cast<std::int32_t>(
        std::min<std::int64_t>(row.Population, std::numeric_limits<std::int32_t>::max()));
    record.Elevation = ElevationOf(row);
    record.TimeZone = zones.HoursOf(row.TimeZone);
    return record;
}

tiles::CityData RecordOfVolcano(const Volcano& volcano, const std::vector<CountryInfo>& countries,
                                const NearestPlaces& nearest, TimeZoneOffsets& zones)
{
    tiles::CityData record;
    record.Country = CountryCodeOfName(countries, volcano.Country);
    // With an empty code, Nearest searches every country, and that place also supplies the
    // fallback country below.
    const GazetteerRow* place = nearest.Nearest(volcano.Lat, volcano.Lon, record.Country);
    if (!place)
        throw std::runtime_error("no populated places to place the volcano " + volcano.Name + " by");
    if (record.Country.empty())
        record.Country = place->Country;
    record.Region = "00";
    record.Name = PlaceNameFor(volcano.Name);
    record.Lat = volcano.Lat;
    record.Lon = volcano.Lon;
    record.FeatureClass = "T";
    record.FeatureCode = "VLC";
    record.Elevation = volcano.Elevation;
    // The offset comes from the nearest place's zone id, since a Volcano carries no zone of its
    // own.
    record.TimeZone = zones.HoursOf(place->TimeZone);
    return record;
}

bool IsFeatureClass(const std::string& featureClass)
{
    // Exactly one letter from the set is accepted; an empty class or a two-letter one is rejected.
    return featureClass.size() == 1 &&
           std::string_view("HLRSTUV").find(featureClass[0]) != std::string_view::npos;
}

bool PlaceTileSet::Add(const tiles::CityData& record)
{
    const auto name = TileNameOfRecord(kind_, record);
    if (!name)
        return false;
    // operator[] creates an empty tile on its first record, so the map only holds tiles with at
    // least one record, and records_ counts only appended records.
    AppendPlaceRecord(tiles_[*name], record);
    ++records_;
    return true;
}

}  // namespace databuild
