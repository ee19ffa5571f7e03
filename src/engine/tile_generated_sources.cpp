#include "engine/tile_generated_sources.h"

#include "engine/tile_imagery_generator.h"

namespace engine {

GeneratedElevationSource::GeneratedElevationSource(LazyInput<ElevationGrid>::Loader load)
    : grid_(std::move(load))
{
}

bool GeneratedElevationSource::Exists(const TileId& tile) const
{
    return tile.Kind == TileKind::Elevation && grid_.Get() != nullptr;
}

TileReadStatus GeneratedElevationSource::Read(const TileId& tile, QByteArray& data) const
{
    const auto grid = grid_.Get();
    if (tile.Kind != TileKind::Elevation || !grid) {
        data.clear();
        return TileReadStatus::Missing;
    }
    data = GenerateElevationTile(*grid, tile.Row, tile.Col);
    return TileReadStatus::Complete;
}

GeneratedImagerySource::GeneratedImagerySource(LazyInput<QImage>::Loader load) : image_(std::move(load)) {}

bool GeneratedImagerySource::Exists(const TileId& tile) const
{
    return tile.Kind == TileKind::Imagery && image_.Get() != nullptr;
}

TileReadStatus GeneratedImagerySource::Read(const TileId& tile, QByteArray& data) const
{
    const auto image = image_.Get();
    if (tile.Kind != TileKind::Imagery || !image) {
        data.clear();
        return TileReadStatus::Missing;
    }
    data = GenerateImageryTile(*image, tile.Row, tile.Col);
    return TileReadStatus::Complete;
}

}  // namespace engine
