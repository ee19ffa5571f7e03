#pragma once
// Where latitudes and longitudes lie on the world map's equirectangular image
// (360 degrees of longitude across from 180 W, 180 degrees of latitude down
// from the north pole), and how the image is placed in a view that scrolls
// over it.
#include "util/coord_text.h"

namespace windows {

struct MapPixel {
    int u = 0;  // column of the image
    int v = 0;  // row of the image
    bool operator==(const MapPixel&) const = default;
};

// The image pixel holding a position.
MapPixel ImagePixelOf(double lat, double lon, int width, int height);

// The image pixel of the centre of a 1-degree cell (row 0 just south of the
// north pole, column 0 just east of 180 W).
MapPixel CellCentrePixelOf(int row, int col, int width, int height);

// The latitude and longitude read over image pixel (u, v): the image centre
// reads 0, 0, its top row 90 and its left column -180.
util::LatLon PointerPositionOf(int u, int v, int width, int height);

// Half the side of the square drawn around the current area: 1.5 degrees of
// longitude in image pixels, so the square spans the engine's 3 x 3 cells.
int CellHalfSizeOf(int width);

// One axis of the view over the image. A view smaller than the image keeps
// `scroll` within the image; when it has to be moved back, `anchor` moves by
// the same amount, so that a drag past the edge does not leave the image
// lagging behind the pointer on the way back. A view as large as the image
// or larger shows it whole, centred (`scroll` 0). Returns where the image's
// first pixel lands in the view.
int PlaceAxis(int view, int image, int& scroll, int& anchor);

}  // namespace windows
