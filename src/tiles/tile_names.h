#pragma once
// Tile kinds, their name patterns, and the names of single tiles. Header-only
// so that the data build tool can name the tiles it writes without linking
// the tile library.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tiles {

enum class TileKind { Elevation, Imagery, Cities, Features };

// Name pattern of each kind, indexed by TileKind: the kind's prefix, followed
// in a name by the 1-based tile row and tile column as three digits each
// ("DEM054056").
inline constexpr std::array<std::string_view, 4> TileNamePatterns{"DEM", "SAT", "CIT", "POI"};

// Degrees (and cells) covered by one tile side: imagery tiles are 3 degrees,
// the others 2.
constexpr int TileSpan(TileKind kind)
{
    return kind == TileKind::Imagery ? 3 : 2;
}

// Numbers of tile rows and tile columns of a kind (90 x 180 or 60 x 120).
constexpr int TileRows(TileKind kind)
{
    return 180 / TileSpan(kind);
}
constexpr int TileCols(TileKind kind)
{
    return 360 / TileSpan(kind);
}

// 1-based tile row / column holding a cell row / column of the grid.
constexpr int TileRowOfCell(TileKind kind, int cellRow)
{
    return cellRow / TileSpan(kind) + 1;
}
constexpr int TileColOfCell(TileKind kind, int cellCol)
{
    return cellCol / TileSpan(kind) + 1;
}

// First cell row (or column) of a 1-based tile row (or column).
constexpr int FirstCellOfTile(TileKind kind, int tileNumber)
{
    return (tileNumber - 1) * TileSpan(kind);
}

// Position of a cell row (or column) inside its tile, counted from the
// tile's north (or west) edge.
constexpr int SubCellOf(TileKind kind, int cell)
{
    return cell - FirstCellOfTile(kind, cell / TileSpan(kind) + 1);
}

// The name of tile (row, col) for a pattern: the pattern followed by both
// numbers, row first, each as at least three digits with leading zeros.
inline std::string TileName(std::string_view pattern, int row, int col)
{
    auto threeDigits = [](int n) {
        std::string digits = std::to_string(n < 0 ? -n : n);
        if (digits.size() < 3)
            digits.insert(0, 3 - digits.size(), '0');
        return (n < 0 ? "-" : "") + digits;
    };
    return std::string(pattern) + threeDigits(row) + threeDigits(col);
}

inline std::string TileName(TileKind kind, int row, int col)
{
    return TileName(TileNamePatterns[static_cast<std::size_t>(kind)], row, col);
}

struct TileId {
    TileKind Kind;
    int Row;  // 1-based
    int Col;  // 1-based
};

// The tile a name stands for: a known prefix (any case) and two numbers of
// exactly three digits that lie within that kind's tile grid.
inline std::optional<TileId> ParseTileName(std::string_view name)
{
    if (name.size() != 9)
        return std::nullopt;
    auto upper = [](char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; };
    for (std::size_t k = 0; k < TileNamePatterns.size(); ++k) {
        const std::string_view prefix = TileNamePatterns[k];
        bool same = true;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            same = same && upper(name[i]) == prefix[i];
        if (!same)
            continue;
        int numbers[2] = {0, 0};
        for (std::size_t i = 0; i < 6; ++i) {
            const char ch = name[3 + i];
            if (ch < '0' || ch > '9')
                return std::nullopt;
            numbers[i / 3] = numbers[i / 3] * 10 + (ch - '0');
        }
        const auto kind = static_cast<TileKind>(k);
        if (numbers[0] < 1 || numbers[0] > TileRows(kind) || numbers[1] < 1 || numbers[1] > TileCols(kind))
            return std::nullopt;
        return TileId{kind, numbers[0], numbers[1]};
    }
    return std::nullopt;
}

}  // namespace tiles
