/*
 * Converts between latitude and longitude, 1-degree cell indices and pixels of an equirectangular
 * image of any size by scaling with width/360 and height/180, and clamps one scroll axis of the
 * view at a time.
 */
#include "windows/map_geometry.h"

namespace windows {

MapPixel ImagePixelOf(double lat, double lon, int width, int height)
{
    // On a 3600 x 1800 image, latitude 0 and longitude 0 give (1800, 900), and latitude 90 gives
    // row 0.
    return {util::TruncToInt(width / 360.0 * (lon + 180)), util::TruncToInt(height / 180.0 * (90 - lat))};
}

MapPixel CellCentrePixelOf(int row, int col, int width, int height)
{
    return {util::TruncToInt(width / 360.0 * (col + 0.5)), util::TruncToInt(height / 180.0 * (row + 0.5))};
}

util::LatLon PointerPositionOf(int u, int v, int width, int height)
{
    const int halfW = width / 2, halfH = height / 2;
    // A width or height below 2 halves to 0: the default position is returned instead of dividing
    // by zero.
    if (halfW == 0 || halfH == 0)
        return {};
    return {static_cast<double>(halfH - v) * 90 / halfH, static_cast<double>(u - halfW) * 180 / halfW};
}

int CellHalfSizeOf(int width)
{
    return util::TruncToInt(width / 360.0 * 1.5);
}

int PlaceAxis(int view, int image, int& scroll, int& anchor)
{
    if (view >= image) {
        scroll = 0;
        return (view - image) / 2;
    }
    const int limit = image - view;
    int clamped = scroll;
    if (clamped < 0)
        clamped = 0;
    else if (clamped > limit)
        clamped = limit;
    // With limit 100 and scroll 130, clamped is 100 and the anchor drops by 30.
    anchor += clamped - scroll;
    scroll = clamped;
    return 0;
}

}  // namespace windows
