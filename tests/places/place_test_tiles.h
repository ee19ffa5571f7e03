#pragma once
// Tiles made up by the place-name tests: flat ground of one height, imagery
// of one colour, and city and feature tiles written record by record. Reads
// of place tiles are counted, can be held at a gate, and a tile can be
// marked damaged.
#include <QByteArray>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "tiles/tile_city_data.h"
#include "tiles/tile_elevation.h"
#include "tiles/tile_imagery.h"
#include "tiles/tile_names.h"
#include "tiles/tile_source.h"
#include "util/cp1252.h"

namespace placetest {

// Appends one record in the tile layout: texts in Windows-1252 with a
// length byte (the country code without), numbers little-endian.
inline void AppendRecord(QByteArray& tile, const tiles::CityData& r)
{
    auto text = [&tile](const std::string& utf8, bool counted) {
        const std::string bytes = util::Utf8ToCp1252(utf8);
        if (counted)
            tile.append(static_cast<char>(bytes.size()));
        tile.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
    };
    auto word = [&tile](std::uint32_t w) {
        for (int i = 0; i < 4; ++i)
            tile.append(static_cast<char>((w >> (8 * i)) & 0xFF));
    };
    text(r.Country, false);
    text(r.Region, true);
    text(r.Name, true);
    word(std::bit_cast<std::uint32_t>(static_cast<float>(r.Lat)));
    word(std::bit_cast<std::uint32_t>(static_cast<float>(r.Lon)));
    text(r.FeatureClass, true);
    text(r.FeatureCode, true);
    word(static_cast<std::uint32_t>(r.Population));
    word(static_cast<std::uint32_t>(r.Elevation));
    word(std::bit_cast<std::uint32_t>(static_cast<float>(r.TimeZone)));
}

// A populated place of Bolivia.
inline tiles::CityData City(const std::string& name, double lat, double lon, const std::string& code = "PPL",
                            std::int32_t population = 5000, const std::string& region = "04")
{
    return {"BO", region, name, lat, lon, "P", code, population, 3600, -4};
}

inline tiles::CityData Feature(const std::string& name, double lat, double lon,
                               const std::string& featureClass, const std::string& code = "MT")
{
    return {"BO", "04", name, lat, lon, featureClass, code, 0, 4000, -4};
}

// Holds reads until opened.
class Gate {
public:
    void Open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void Pass()
    {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    // Waits until a read is held at the gate; false when none came.
    bool AwaitReader()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [this] { return waiting_ > 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int waiting_ = 0;
};

struct PlaceWorld {
    int GroundMetres = 1000;                       // flat, accurate everywhere
    std::uint8_t Red = 0, Green = 0, Blue = 0;     // imagery colour: black shows labels best
    std::map<std::string, QByteArray> PlaceTiles;  // by tile name, "CIT054056"
    std::set<std::string> Damaged;                 // read as damaged
    std::shared_ptr<Gate> PlaceGate;               // holds place-tile reads when set...
    std::string GatedPrefix;                       // ...of names with this prefix ("" all)

    void Add(const std::string& tileName, const tiles::CityData& record)
    {
        AppendRecord(PlaceTiles[tileName], record);
    }

    int ReadsOf(const std::string& tileName) const
    {
        std::lock_guard lock(mutex);
        const auto it = reads.find(tileName);
        return it == reads.end() ? 0 : it->second;
    }

    mutable std::mutex mutex;
    mutable std::map<std::string, int> reads;
};

class PlaceWorldSource final : public tiles::TileSource {
public:
    explicit PlaceWorldSource(const PlaceWorld& world) : world_(world) {}

    bool Exists(const tiles::TileId& tile) const override
    {
        if (tile.Kind == tiles::TileKind::Elevation || tile.Kind == tiles::TileKind::Imagery)
            return true;
        const std::string name = NameOf(tile);
        return world_.PlaceTiles.count(name) > 0 || world_.Damaged.count(name) > 0;
    }

    tiles::TileReadStatus Read(const tiles::TileId& tile, QByteArray& data) const override
    {
        data.clear();
        if (tile.Kind == tiles::TileKind::Elevation) {
            const auto word = static_cast<std::uint16_t>(world_.GroundMetres + tiles::DemHeightOffset);
            data.resize(tiles::DemBytes);
            for (int i = 0; i < tiles::DemWords; ++i) {
                data[2 * i] = static_cast<char>(word & 0xFF);
                data[2 * i + 1] = static_cast<char>(word >> 8);
            }
            return tiles::TileReadStatus::Complete;
        }
        if (tile.Kind == tiles::TileKind::Imagery) {
            data.resize(tiles::SatBytes);
            for (int i = 0; i < tiles::SatSide * tiles::SatSide; ++i) {
                data[3 * i] = static_cast<char>(world_.Red);
                data[3 * i + 1] = static_cast<char>(world_.Green);
                data[3 * i + 2] = static_cast<char>(world_.Blue);
            }
            return tiles::TileReadStatus::Complete;
        }
        const std::string name = NameOf(tile);
        {
            std::lock_guard lock(world_.mutex);
            ++world_.reads[name];
        }
        if (world_.PlaceGate && name.starts_with(world_.GatedPrefix))
            world_.PlaceGate->Pass();
        if (world_.Damaged.count(name))
            return tiles::TileReadStatus::Damaged;
        const auto it = world_.PlaceTiles.find(name);
        if (it == world_.PlaceTiles.end())
            return tiles::TileReadStatus::Missing;
        data = it->second;
        return tiles::TileReadStatus::Complete;
    }

private:
    static std::string NameOf(const tiles::TileId& tile)
    {
        return tiles::TileName(tile.Kind, tile.Row, tile.Col);
    }

    const PlaceWorld& world_;
};

inline std::unique_ptr<tiles::TileChain> MakeChain(const PlaceWorld& world)
{
    auto chain = std::make_unique<tiles::TileChain>();
    chain->Append(std::make_unique<PlaceWorldSource>(world));
    return chain;
}

}  // namespace placetest
