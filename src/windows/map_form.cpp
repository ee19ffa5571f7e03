/*
 * Shows a world image in a window, with a yellow square for the engine's current cell, a blinking
 * dot at the eye position, item marks, and a dotted square with coordinates under the pointer.
 * RenderMap draws all of this into `BackBuffer`, and MapPaintBox only copies that buffer to the
 * screen and forwards mouse events to MapForm. The image loads from a resource once, after the
 * window is first shown. Until then RenderMap draws nothing. A timer polls the pointer, eye
 * position and marks, then queues a render. Positions and commands come from the host callbacks,
 * each of which may be absent. ScrollX and ScrollY are the image coordinates at the buffer's
 * top-left.
 */
#include "windows/map_form.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include "resources/resource_lookup.h"
#include "util/coord_text.h"
#include "windows/map_marks.h"

namespace windows {
namespace {

constexpr int ClientWidth = 500;
constexpr int ClientHeight = 350;
// Timer period in milliseconds. The eye dot blinks at this rate.
constexpr int TimerInterval = 250;
// Windows colour values are laid out 0x00BBGGRR.
constexpr unsigned PanelColour = 15461355;
const QColor SkyBlue(166, 202, 240);
const QColor DotGreen(0, 255, 0);

// Unpacks the 0x00BBGGRR layout: the lowest byte is red, the next is green, the next is blue.
QColor ColourOf(unsigned value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QString DegMin(util::CoordKind kind, double value)
{
    return QString::fromStdString(util::FormatDegMin(kind, value));
}

// Latitude first, then longitude, joined by a comma and a space.
QString PositionText(double lat, double lon)
{
    return DegMin(util::CoordKind::Latitude, lat) + QStringLiteral(", ") +
           DegMin(util::CoordKind::Longitude, lon);
}

// The button's picture: cross hairs in a ring, the view's centre.
QIcon CenterGlyph()
{
    // The ring spans 3..13 around the centre (8, 8), and four ticks cross it from the edges. The
    // half-pixel coordinates put 1-pixel lines on pixel centres.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 70, 140), 1.5));
    painter.drawEllipse(QRectF(3, 3, 10, 10));
    painter.setPen(QPen(QColor(40, 70, 140), 1));
    painter.drawLine(QPointF(8, 0.5), QPointF(8, 5.5));
    painter.drawLine(QPointF(8, 10.5), QPointF(8, 15.5));
    painter.drawLine(QPointF(0.5, 8), QPointF(5.5, 8));
    painter.drawLine(QPointF(10.5, 8), QPointF(15.5, 8));
    painter.fillRect(QRectF(7, 7, 2, 2), QColor(200, 30, 30));
    return QIcon(pixmap);
}

}  // namespace

MapPaintBox::MapPaintBox(MapForm* form) : QWidget(form), form_(form)
{
    // Mouse tracking lets moves without a pressed button reach FollowPointer, which shows
    // coordinates while hovering.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    // The paint fills the box from the buffer, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MapPaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, form_->BackBuffer);
}

void MapPaintBox::mousePressEvent(QMouseEvent* event)
{
    form_->StartDrag(event);
}

void MapPaintBox::mouseMoveEvent(QMouseEvent* event)
{
    form_->FollowPointer(event);
}

void MapPaintBox::mouseReleaseEvent(QMouseEvent*)
{
    form_->EndDrag();
}

void MapPaintBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    form_->GoToPointer(event);
}

void MapPaintBox::wheelEvent(QWheelEvent* event)
{
    form_->ScrollByWheel(event);
}

void MapPaintBox::enterEvent(QEnterEvent*)
{
    form_->PointerEntered();
}

void MapPaintBox::leaveEvent(QEvent*)
{
    form_->PointerLeft();
}

MapForm::MapForm(QWidget* owner, ui::ProgramFlags& flags, MapHost host)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      flags_(flags),
      host_(std::move(host))
{
    flags_.MapFormOpen = true;
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("World map"));
    // Black shows wherever the image does not reach.
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    PaintBox = new MapPaintBox(this);

    OptionPanel = new QWidget(this);
    OptionPanel->setAutoFillBackground(true);
    QPalette panel = OptionPanel->palette();
    panel.setColor(QPalette::Window, ColourOf(PanelColour));
    OptionPanel->setPalette(panel);
    OptionPanel->resize(30, 26);
    // Hidden until LoadMap has finished.
    OptionPanel->hide();
    CenterBt = new QToolButton(OptionPanel);
    CenterBt->setGeometry(3, 2, 24, 22);
    CenterBt->setIcon(CenterGlyph());
    CenterBt->setAutoRaise(true);
    CenterBt->setToolTip(QStringLiteral("Center view"));
    CenterBt->setCursor(Qt::PointingHandCursor);
    CenterBt->setFocusPolicy(Qt::NoFocus);
    connect(CenterBt, &QToolButton::clicked, this, &MapForm::CenterView);

    Timer = new QTimer(this);
    Timer->setInterval(TimerInterval);
    connect(Timer, &QTimer::timeout, this, &MapForm::OnTimerTick);
    // The timer runs from construction, but RenderMap returns early until the image is loaded.
    Timer->start();

    textFont_ = font();
    textFont_.setStyleStrategy(QFont::NoAntialias);

    resize(ClientWidth, ClientHeight);
    // Matches the first client size. resizeEvent replaces the buffer with one sized to the paint
    // box.
    BackBuffer = QImage(ClientWidth, ClientHeight, QImage::Format_RGB32);
    BackBuffer.fill(Qt::black);
}

MapForm::~MapForm()
{
    // Override cursors are application-wide, so a drag still in progress when the window is
    // destroyed must restore its closed-hand cursor.
    if (moveCursorSet_)
        QApplication::restoreOverrideCursor();
    flags_.MapFormOpen = false;
}

std::optional<util::LatLon> MapForm::Eye() const
{
    // With no Eye callback, there is no eye position.
    return host_.Eye ? host_.Eye() : std::nullopt;
}

void MapForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (firstShown_)
        return;
    firstShown_ = true;
    // Queued, so the load (under a wait cursor) runs after the show event returns. `firstShown_`
    // keeps later shows from loading again.
    QMetaObject::invokeMethod(this, &MapForm::LoadMap, Qt::QueuedConnection);
}

void MapForm::LoadMap()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QByteArray jpeg = resources::FindResource("EarthJpg");
    QImage image;
    // If the resource is missing or the JPEG does not decode, `WorldBitmap` stays null, and
    // rendering stays off.
    if (!jpeg.isEmpty() && image.loadFromData(jpeg, "JPG"))
        WorldBitmap = image.convertToFormat(QImage::Format_RGB32);
    const int w = WorldBitmap.width(), h = WorldBitmap.height();
    CellHalfSize = CellHalfSizeOf(w);
    const std::optional<engine::CellIndex> current = host_.CurrentCell ? host_.CurrentCell() : std::nullopt;
    if (PositionKnown) {
        // The engine reported its cell before the image was there.
        AreaCentre = ImagePixelOf(areaLat_, areaLon_, w, h);
        TakePositionPixel();
    } else if (current) {
        const int row = current->Row, col = current->Col;
        // Cells are one degree: row 0 is the northern edge and column 0 is 180° west. For row 40
        // and column 200, the text reads latitude 49.5, longitude 20.5.
        AreaText = PositionText(90 - (row + 0.5), col + 0.5 - 180);
        AreaCentre = CellCentrePixelOf(row, col, w, h);
        TakePositionPixel();
        PositionKnown = true;
    }
    UpdateItemMarks();
    CenterView();
    QApplication::restoreOverrideCursor();
    OptionPanel->show();
}

void MapForm::TakePositionPixel()
{
    const std::optional<util::LatLon> eye = Eye();
    if (!eye)
        return;
    // With no eye position, the last `PositionPixel` is kept.
    PositionPixel = ImagePixelOf(eye->lat, eye->lon, WorldBitmap.width(), WorldBitmap.height());
}

// Takes longitude before latitude, unlike PositionText.
void MapForm::SetCurrentCell(double lon, double lat)
{
    AreaText = PositionText(lat, lon);
    areaLat_ = lat;
    areaLon_ = lon;
    AreaCentre = ImagePixelOf(lat, lon, WorldBitmap.width(), WorldBitmap.height());
    TakePositionPixel();
    PositionKnown = true;
    RenderMap();
    PaintBox->update();
}

void MapForm::UpdateItemMarks()
{
    const engine::ShownLayer* shown = host_.Shown ? host_.Shown() : nullptr;
    const std::uint64_t signature = shown ? ItemMarksSignature(*shown) : 0;
    // Redraws the marks only when the shown layer or its signature changes, or when there is no
    // marked copy yet. With no layer, the signature is 0.
    if (shown == marksLayer_ && signature == marksSignature_ && !markedWorld_.isNull())
        return;
    marksLayer_ = shown;
    marksSignature_ = signature;
    // Starts from the plain image, so marks from an earlier layer disappear.
    markedWorld_ = WorldBitmap;
    if (shown)
        DrawItemMarks(markedWorld_, *shown);
}

void MapForm::OnTimerTick()
{
    // Rechecks on every tick whether the pointer is over the box. Outside it, the coordinate text
    // is cleared.
    const QPoint at = PaintBox->mapFromGlobal(QCursor::pos());
    if (at.x() >= 0 && at.x() < PaintBox->width() && at.y() >= 0 && at.y() < PaintBox->height()) {
        PointerInside = true;
    } else {
        PointerInside = false;
        PointerText.clear();
    }
    TakePositionPixel();
    // The dot is drawn on even ticks only: on for one 250 ms tick, then off for one.
    ++TimerTag;
    UpdateItemMarks();
    Refresh();
}

void MapForm::Refresh()
{
    // RenderMap runs later from the event loop, not inside the caller.
    QMetaObject::invokeMethod(
        this, [this] { RenderMap(); }, Qt::QueuedConnection);
    PaintBox->update();
}

void MapForm::RenderMap(int scrollStep)
{
    if (WorldBitmap.isNull() || BackBuffer.isNull())
        return;
    // The wheel passes ±1 here, moving the view one pixel per call.
    ScrollY += scrollStep;
    const int x = PlaceAxis(BackBuffer.width(), WorldBitmap.width(), ScrollX, DragAnchorX);
    const int y = PlaceAxis(BackBuffer.height(), WorldBitmap.height(), ScrollY, DragAnchorY);
    origin_ = QPoint(x, y);

    // When the image is placed with a positive offset, it does not cover the whole buffer, so the
    // uncovered part is cleared to black first.
    if (x > 0 || y > 0)
        BackBuffer.fill(Qt::black);
    QPainter painter(&BackBuffer);
    // Source mode copies the image pixels as they are. The overlays below switch back to normal
    // blending.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QImage& source = markedWorld_.isNull() ? WorldBitmap : markedWorld_;
    painter.drawImage(QPoint(x, y), source, QRect(ScrollX, ScrollY, BackBuffer.width(), BackBuffer.height()));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setBrush(Qt::NoBrush);
    painter.setFont(textFont_);

    // Image pixel (u, v) lands at (x + u - ScrollX, y + v - ScrollY).
    const int dx = x - ScrollX, dy = y - ScrollY;
    if (PositionKnown) {
        painter.setPen(QPen(Qt::yellow, 0, Qt::SolidLine));
        // A square of side 2 * CellHalfSize, centred on the cell's pixel.
        painter.drawRect(AreaCentre.u + dx - CellHalfSize, AreaCentre.v + dy - CellHalfSize, 2 * CellHalfSize,
                         2 * CellHalfSize);
        if (!AreaText.isEmpty())
            painter.drawText(QRect(5, 2, BackBuffer.width(), BackBuffer.height()),
                             Qt::AlignLeft | Qt::AlignTop, AreaText);
        if (TimerTag % 2 == 0) {
            painter.setPen(QPen(DotGreen, 0));
            painter.drawPoint(PositionPixel.u + dx, PositionPixel.v + dy);
        }
    }
    if (PointerInside) {
        painter.setPen(QPen(SkyBlue, 0, Qt::DotLine));
        // Drawn in box coordinates around the pointer itself, not snapped to a cell.
        painter.drawRect(PointerX - CellHalfSize, PointerY - CellHalfSize, 2 * CellHalfSize,
                         2 * CellHalfSize);
        if (!PointerText.isEmpty()) {
            painter.setPen(Qt::white);
            // Placed one line below the area text, which starts at y 2.
            painter.drawText(QRect(5, 15, BackBuffer.width(), BackBuffer.height()),
                             Qt::AlignLeft | Qt::AlignTop, PointerText);
        }
    }
}

void MapForm::CenterView()
{
    // With no eye position, the view centres on the default position.
    const util::LatLon centre = Eye().value_or(util::DefaultPosition());
    const MapPixel p = ImagePixelOf(centre.lat, centre.lon, WorldBitmap.width(), WorldBitmap.height());
    // Puts the pixel in the middle of the box. For u = 1000 in a 500-wide box, ScrollX becomes
    // 750.
    ScrollY = p.v - PaintBox->height() / 2;
    ScrollX = p.u - PaintBox->width() / 2;
    RenderMap();
    PaintBox->update();
}

void MapForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PaintBox->setGeometry(rect());
    OptionPanel->move(width() - OptionPanel->width() - 8, 8);
    // The new buffer starts black at the new size, and RenderMap fills it again.
    BackBuffer = QImage(PaintBox->size(), QImage::Format_RGB32);
    BackBuffer.fill(Qt::black);
    RenderMap();
}

void MapForm::StartDrag(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    // The anchor is the image coordinate under the press. FollowPointer later sets ScrollX =
    // anchor - x, which keeps that pixel under the pointer. Pressing at x 100 with ScrollX 300
    // gives an anchor of 400; moving to x 150 gives a ScrollX of 250.
    DragAnchorX = at.x() + ScrollX;
    DragAnchorY = at.y() + ScrollY;
    Dragging = true;
}

void MapForm::FollowPointer(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    PointerX = at.x();
    PointerY = at.y();
    if (event->buttons() & Qt::LeftButton) {
        if (!moveCursorSet_) {
            // Set once per drag. EndDrag restores it and clears the flag.
            QApplication::setOverrideCursor(Qt::ClosedHandCursor);
            moveCursorSet_ = true;
        }
        ScrollX = DragAnchorX - at.x();
        ScrollY = DragAnchorY - at.y();
        Refresh();
    } else if (PointerInside) {
        ReadPointer(at.x(), at.y());
        Refresh();
    }
}

void MapForm::ReadPointer(int x, int y)
{
    const int w = WorldBitmap.width(), h = WorldBitmap.height();
    // Inverts RenderMap's placement: a box point (x, y) shows the image pixel (x - origin +
    // Scroll).
    const int u = x - origin_.x() + ScrollX, v = y - origin_.y() + ScrollY;
    // Over the black around a small image there is nothing to read.
    PointerOnImage = u >= 0 && u < w && v >= 0 && v < h;
    if (!PointerOnImage) {
        PointerText.clear();
        return;
    }
    const util::LatLon at = PointerPositionOf(u, v, w, h);
    PointerLat = at.lat;
    PointerLon = at.lon;
    PointerText = PositionText(PointerLat, PointerLon);
}

void MapForm::EndDrag()
{
    Dragging = false;
    if (moveCursorSet_) {
        QApplication::restoreOverrideCursor();
        moveCursorSet_ = false;
    }
}

void MapForm::PointerEntered()
{
    PointerInside = true;
}

void MapForm::PointerLeft()
{
    PointerInside = false;
    PointerText.clear();
}

void MapForm::GoToPointer(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    PointerX = at.x();
    PointerY = at.y();
    ReadPointer(at.x(), at.y());
    // Goes to a position only from a point on the image, and only when the host takes the request.
    if (PointerOnImage && host_.GoToPosition)
        host_.GoToPosition(PointerLat, PointerLon);
}

void MapForm::wheelEvent(QWheelEvent* event)
{
    // Wheel turns over the window itself scroll the same way as over the box.
    ScrollByWheel(event);
}

void MapForm::ScrollByWheel(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    // Turning the wheel toward the user (negative delta) moves the view down the image.
    const int step = delta < 0 ? 1 : -1;
    // Divides before taking the absolute value, so a standard notch of 120 gives 40 one-pixel
    // steps, and a delta below 3 gives none. repaint() shows each step at once.
    const int count = std::abs(delta / 3);
    for (int i = 0; i < count; ++i) {
        RenderMap(step);
        PaintBox->repaint();
    }
    event->accept();
}

}  // namespace windows
