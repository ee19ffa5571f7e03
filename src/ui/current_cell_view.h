#pragma once
// A tool window that marks the terrain engine's current 1-degree cell; the
// main window hands the engine's cell changes to it.
namespace ui {

class CurrentCellView {
public:
    virtual ~CurrentCellView() = default;
    // Longitude and latitude of the centre of the cell under the eye.
    virtual void SetCurrentCell(double lon, double lat) = 0;
};

}  // namespace ui
