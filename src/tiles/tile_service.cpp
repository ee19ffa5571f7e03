/*
 * Turns the colour of one elevation-service pixel into metres, using whichever packing the service
 * declares.
 */
#include "tiles/tile_service.h"

namespace tiles {

double TerrariumHeight(int r, int g, int b)
{
    // For example, (128, 0, 0) gives 32768 - 32768 = 0 metres.
    return r * 256.0 + g + b / 256.0 - 32768.0;
}

double TerrainRgbHeight(int r, int g, int b)
{
    return -10000.0 + (r * 65536.0 + g * 256.0 + b) * 0.1;
}

double DecodeHeight(HeightEncoding encoding, int r, int g, int b)
{
    return encoding == HeightEncoding::Terrarium ? TerrariumHeight(r, g, b) : TerrainRgbHeight(r, g, b);
}

}  // namespace tiles
