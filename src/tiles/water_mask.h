#pragma once
// The built-in water mask: for each 15-arc-second pixel of the world whether
// it is land, sea or a lake, and the surface height of each lake. Made by the
// data build tool from the OpenStreetMap seas and lakes polygons; held as runs
// per pixel row.
#include <QByteArrayView>
#include <cstdint>
#include <memory>
#include <vector>

namespace tiles {

inline constexpr std::uint32_t LandPixel = 0;
inline constexpr std::uint32_t SeaPixel = 1;
inline constexpr std::uint32_t FirstLakePixel = 2;  // lake n is FirstLakePixel + n

class WaterMask {
public:
    static constexpr int PixelsPerDegree = 240;
    static constexpr int Rows = 180 * PixelsPerDegree;  // row 0 the northernmost
    static constexpr int Cols = 360 * PixelsPerDegree;  // column 0 starts at 180 W

    // The mask from its resource (a zlib stream); null when the data is
    // damaged.
    static std::shared_ptr<const WaterMask> FromZlib(QByteArrayView stream);
    // The mask from the uncompressed bytes; null when they are damaged.
    static std::shared_ptr<const WaterMask> FromBytes(QByteArrayView bytes);

    // The classes of `count` pixels of row `row` from column `firstCol`
    // eastwards, wrapping across the 180th meridian. Rows outside the world
    // are those of the nearest pole.
    void ClassesOfRow(int row, int firstCol, int count, std::uint32_t* out) const;

    // The runs of one row, west to east, covering the whole row.
    struct Run {
        int Begin = 0;
        int End = 0;
        std::uint32_t Class = LandPixel;
    };
    std::vector<Run> RunsOfRow(int row) const;

    // The surface height of the lake a pixel class names, in metres; 0 for
    // land and sea.
    int LakeLevel(std::uint32_t pixelClass) const;

private:
    void MarkSeeks();

    // A place to start reading a row's runs: the run at byte Offset of
    // runs_ begins at column Col.
    struct Seek {
        std::uint32_t Offset = 0;
        std::int32_t Col = 0;
    };

    std::vector<std::int16_t> lakeLevels_;
    std::vector<std::uint32_t> rowOffsets_;  // Rows + 1 offsets into runs_
    std::vector<std::uint8_t> runs_;
    // Every SeekStep-th run of each row, so that reading a few pixels far
    // east in a row of many runs (lakes across a continent) skips most.
    std::vector<std::uint32_t> rowSeeks_;  // Rows + 1 offsets into seeks_
    std::vector<Seek> seeks_;
};

}  // namespace tiles
