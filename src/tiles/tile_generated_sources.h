#pragma once
// The generated world: elevation and imagery tiles computed on demand from a
// global elevation grid, a world image and a water mask. Each source
// prepares its input once, on first use, from whichever thread asks first.
#include <QImage>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "tiles/tile_elevation_generator.h"
#include "tiles/tile_imagery_generator.h"
#include "tiles/tile_source.h"

namespace tiles {

// A value made once by a loader on first use; a null result (or no loader)
// means the input is not available, and stays so.
template <typename T>
class LazyInput {
public:
    using Loader = std::function<std::shared_ptr<const T>()>;
    explicit LazyInput(Loader load) : load_(std::move(load)) {}

    std::shared_ptr<const T> Get() const
    {
        std::call_once(once_, [this] {
            if (load_)
                value_ = load_();
        });
        return value_;
    }

private:
    Loader load_;
    mutable std::once_flag once_;
    mutable std::shared_ptr<const T> value_;
};

class GeneratedElevationSource final : public TileSource {
public:
    // Without a mask loader (or mask), ground at or below sea level is sea.
    explicit GeneratedElevationSource(LazyInput<ElevationGrid>::Loader load,
                                      LazyInput<WaterMask>::Loader mask = {});
    bool Exists(const TileId& tile) const override;
    TileReadStatus Read(const TileId& tile, QByteArray& data) const override;
    // A block is cut from a recent tile, or else made alone.
    TileReadStatus ReadBlock(const TileId& tile, const ElevationBlock& block,
                             std::vector<std::int16_t>& words) const override;

private:
    bool FindRecent(const TileId& tile, QByteArray& data) const;

    LazyInput<ElevationGrid> grid_;
    LazyInput<WaterMask> mask_;
    // The tiles made last: the imagery's relief shading reads the tiles the
    // terrain was just built from.
    static constexpr std::size_t RecentCount = 16;
    mutable std::mutex recentLock_;
    mutable std::deque<std::pair<std::pair<int, int>, QByteArray>> recent_;
};

class GeneratedImagerySource final : public TileSource {
public:
    // The relief is shaded from the elevation `elevation` reads: that the
    // terrain is built from. Without it the land is not shaded.
    explicit GeneratedImagerySource(LazyInput<ImageryInputs>::Loader load,
                                    ElevationBlockReader elevation = {});
    bool Exists(const TileId& tile) const override;
    TileReadStatus Read(const TileId& tile, QByteArray& data) const override;

private:
    LazyInput<ImageryInputs> inputs_;
    ElevationBlockReader elevation_;
};

}  // namespace tiles
