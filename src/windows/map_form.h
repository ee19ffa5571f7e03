#pragma once
// The "World map" tool window: the whole world as one scrollable image with a
// square around the terrain engine's current area, a blinking dot at the
// eye's position, the shown items of opened files and the user's waypoints,
// and a read-out of the point under the pointer. Dragging or the wheel pans
// it; a double click flies there.
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/ground.h"
#include "ui/current_cell_view.h"
#include "ui/program.h"
#include "windows/map_geometry.h"

class QTimer;
class QToolButton;

namespace engine {
class ShownLayer;
}  // namespace engine

namespace windows {

class MapForm;

// What the window needs from the program around it.
struct MapHost {
    // The eye's latitude and longitude once the terrain engine is placed;
    // none before, or without an engine.
    std::function<std::optional<util::LatLon>()> Eye;
    // The cell under the eye (row, column) once the engine has one.
    std::function<std::optional<engine::CellIndex>()> CurrentCell;
    // The points and lines shown on the terrain; null without an engine.
    std::function<const engine::ShownLayer*()> Shown;
    // Moves the terrain to a latitude and longitude.
    std::function<void(double lat, double lon)> GoToPosition;
};

// Shows the composed picture and hands the pointer to the window.
class MapPaintBox : public QWidget {
public:
    explicit MapPaintBox(MapForm* form);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    MapForm* form_;
};

class MapForm : public QWidget, public ui::CurrentCellView {
public:
    MapForm(QWidget* owner, ui::ProgramFlags& flags, MapHost host);
    ~MapForm() override;

    // The terrain engine's eye entered another 1-degree cell, given by the
    // longitude and latitude of its centre.
    void SetCurrentCell(double lon, double lat) override;

    // Composes BackBuffer, first moving the view `scrollStep` pixels south
    // (north when negative).
    void RenderMap(int scrollStep = 0);
    // Centres the view on the eye, or on the default position before any
    // go-to.
    void CenterView();
    // Every 250 ms: pointer check, dot position, blink phase, new picture.
    void OnTimerTick();

    // Where the image's first pixel lands in the paint box after the last
    // composition.
    QPoint ImageOrigin() const { return origin_; }

    // Controls.
    MapPaintBox* PaintBox;
    QWidget* OptionPanel;
    QToolButton* CenterBt;
    QTimer* Timer;
    int TimerTag = 0;  // ticks of Timer: the dot shows while it is even

    QImage WorldBitmap;  // the decoded world image
    QImage BackBuffer;   // the composed picture, always the paint box's size
    int ScrollX = 0;     // image pixel shown at the paint box's top left
    int ScrollY = 0;
    int DragAnchorX = 0;  // pointer plus scroll when the drag started
    int DragAnchorY = 0;
    bool Dragging = false;
    bool PointerInside = false;
    int PointerX = 0;  // last pointer position in the paint box
    int PointerY = 0;
    double PointerLat = 0;
    double PointerLon = 0;
    bool PointerOnImage = false;  // the pointer is over the image, not the black around it
    QString PointerText;
    bool PositionKnown = false;
    QString AreaText;
    MapPixel AreaCentre;
    MapPixel PositionPixel;
    int CellHalfSize = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    friend class MapPaintBox;

    void LoadMap();
    void Refresh();
    void StartDrag(QMouseEvent* event);
    void FollowPointer(QMouseEvent* event);
    void EndDrag();
    void PointerEntered();
    void PointerLeft();
    void GoToPointer(QMouseEvent* event);
    void ScrollByWheel(QWheelEvent* event);
    void ReadPointer(int x, int y);
    void TakePositionPixel();
    void UpdateItemMarks();
    std::optional<util::LatLon> Eye() const;

    ui::ProgramFlags& flags_;
    MapHost host_;
    bool firstShown_ = false;
    bool moveCursorSet_ = false;
    QPoint origin_;
    // The centre of the current cell, kept to place the square once the
    // image is loaded when the engine reported the cell before that.
    double areaLat_ = 0;
    double areaLon_ = 0;
    // The read-outs' font: the default one, drawn without smoothing so the
    // texts stay in their exact colours.
    QFont textFont_;
    // WorldBitmap with the shown items drawn on it; the picture is copied
    // from here, so the marks cost nothing per composition.
    QImage markedWorld_;
    std::uint64_t marksSignature_ = 0;
    const engine::ShownLayer* marksLayer_ = nullptr;
};

}  // namespace windows
