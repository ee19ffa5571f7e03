#pragma once
// Tile sources made up by the tests: elevation of a chosen height function,
// imagery of one colour, either kind switched off, reads counted, and a
// gate that holds reads until the test opens it.
#include <QByteArray>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "tiles/tile_elevation.h"
#include "tiles/tile_imagery.h"
#include "tiles/tile_source.h"

namespace enginetest {

// Holds every read until opened; counts the reads that are waiting.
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
    // Waits until a read is held at the gate.
    void AwaitReader()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return waiting_ > 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int waiting_ = 0;
};

struct FakeTiles {
    // Height in metres and accuracy of elevation sample (r, c) of tile
    // (row, col), both 1-based tile numbers.
    std::function<std::int16_t(int tileRow, int tileCol, int r, int c)> Word = [](int, int, int, int) {
        return static_cast<std::int16_t>(3000 + tiles::DemHeightOffset);  // 3000 m, accurate
    };
    bool HasElevation = true;
    bool HasImagery = true;
    // Imagery reads say their source's tiles are still on their way (the
    // colour standing for what the sources beneath it had).
    std::atomic<bool> ImageryPending = false;
    std::atomic<std::uint8_t> Red = 200, Green = 40, Blue = 40;
    std::shared_ptr<Gate> ReadGate;  // none: reads pass at once

    mutable std::mutex Mutex;
    mutable std::map<std::pair<int, int>, int> ElevationReads;  // by tile
    mutable std::map<std::pair<int, int>, int> ImageryReads;

    int ElevationReadsOf(int tileRow, int tileCol) const
    {
        std::lock_guard lock(Mutex);
        const auto it = ElevationReads.find({tileRow, tileCol});
        return it == ElevationReads.end() ? 0 : it->second;
    }
    int ImageryReadsOf(int tileRow, int tileCol) const
    {
        std::lock_guard lock(Mutex);
        const auto it = ImageryReads.find({tileRow, tileCol});
        return it == ImageryReads.end() ? 0 : it->second;
    }
    int TotalElevationReads() const
    {
        std::lock_guard lock(Mutex);
        int n = 0;
        for (const auto& [tile, count] : ElevationReads)
            n += count;
        return n;
    }
};

class FakeSource final : public tiles::TileSource {
public:
    explicit FakeSource(const FakeTiles& tiles) : tiles_(tiles) {}

    bool Exists(const tiles::TileId& tile) const override
    {
        if (tile.Kind == tiles::TileKind::Elevation)
            return tiles_.HasElevation;
        if (tile.Kind == tiles::TileKind::Imagery)
            return tiles_.HasImagery;
        return false;
    }

    tiles::TileReadStatus Read(const tiles::TileId& tile, QByteArray& data) const override
    {
        data.clear();
        if (!Exists(tile))
            return tiles::TileReadStatus::Missing;
        if (tiles_.ReadGate)
            tiles_.ReadGate->Pass();
        if (tile.Kind == tiles::TileKind::Elevation) {
            {
                std::lock_guard lock(tiles_.Mutex);
                ++tiles_.ElevationReads[{tile.Row, tile.Col}];
            }
            data.resize(tiles::DemBytes);
            auto* out = reinterpret_cast<unsigned char*>(data.data());
            for (int r = 0; r < tiles::DemSide; ++r) {
                for (int c = 0; c < tiles::DemSide; ++c) {
                    const auto w = static_cast<std::uint16_t>(tiles_.Word(tile.Row, tile.Col, r, c));
                    *out++ = static_cast<unsigned char>(w & 0xFF);
                    *out++ = static_cast<unsigned char>(w >> 8);
                }
            }
        } else {
            {
                std::lock_guard lock(tiles_.Mutex);
                ++tiles_.ImageryReads[{tile.Row, tile.Col}];
            }
            data.resize(tiles::SatBytes);
            auto* out = reinterpret_cast<unsigned char*>(data.data());
            const std::uint8_t red = tiles_.Red, green = tiles_.Green, blue = tiles_.Blue;
            for (int i = 0; i < tiles::SatSide * tiles::SatSide; ++i) {
                *out++ = red;
                *out++ = green;
                *out++ = blue;
            }
            if (tiles_.ImageryPending)
                return tiles::TileReadStatus::Pending;
        }
        return tiles::TileReadStatus::Complete;
    }

private:
    const FakeTiles& tiles_;
};

inline std::unique_ptr<tiles::TileChain> MakeChain(const FakeTiles& tiles)
{
    auto chain = std::make_unique<tiles::TileChain>();
    chain->Append(std::make_unique<FakeSource>(tiles));
    return chain;
}

}  // namespace enginetest
