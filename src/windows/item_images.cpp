/*
 * Draws every picture of the open-file window with QPainter onto transparent square pixmaps:
 * 16-pixel item-tree icons, 18-pixel button glyphs and a 32-pixel drag cursor. A few helpers
 * (folder, zigzag line, pin, page) paint shapes at fixed coordinates and are shared between icons
 * and glyphs, so the same folder or page appears in both sizes. The three public functions wrap
 * the drawing functions. Each call paints the picture anew, so a caller that needs a picture often
 * keeps the result, as the item-tree model does with its twelve icons.
 */
#include "windows/item_images.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace windows {
namespace {

// Edge lengths in pixels of the square pictures; the shape coordinates below are laid out for
// these sizes.
constexpr int IconSize = 16;
constexpr int GlyphSize = 18;
constexpr int CursorSize = 32;

// A QPixmap starts with undefined contents, so it is cleared to transparent before anything is
// painted; only the drawn shapes then show over the row or button behind them.
QPixmap Blank(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A body rectangle with a smaller tab on top of its left side; within an 18-pixel glyph the same
// coordinates leave the lower right corner free for the Open arrow.
void DrawFolder(QPainter& p, const QColor& colour)
{
    p.setPen(QColor(120, 90, 20));
    p.setBrush(colour);
    p.drawRect(1, 4, 13, 9);
    p.drawRect(1, 2, 5, 2);
}

// A zigzag of three bends, 2 pixels wide; routes and tracks differ only in colour, and a track
// segment also by its dashes.
void DrawLine(QPainter& p, const QColor& colour, bool dashed)
{
    QPen pen(colour, 2);
    if (dashed)
        pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    const QPointF points[] = {{2, 13}, {6, 6}, {10, 10}, {14, 3}};
    p.drawPolyline(points, 4);
}

// A teardrop path from the point at (8, 15) up to the top of the head at (8, 1) and back by two
// mirrored curves, outlined in a darker shade of its fill, with a white dot in the head.
void DrawPin(QPainter& p, const QColor& colour)
{
    QPainterPath pin;
    pin.moveTo(8, 15);
    pin.cubicTo(3, 9, 3, 1, 8, 1);
    pin.cubicTo(13, 1, 13, 9, 8, 15);
    p.setPen(colour.darker(150));
    p.setBrush(colour);
    p.drawPath(pin);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 6), 2, 2);
}

// A white sheet with three text lines at y 4, 7 and 10 in the `fold` colour.
void DrawPage(QPainter& p, const QColor& fold)
{
    p.setPen(Qt::darkGray);
    p.setBrush(Qt::white);
    p.drawRect(3, 1, 10, 14);
    p.setPen(fold);
    for (int y = 4; y <= 12; y += 3)
        p.drawLine(5, y, 11, y);
}

// The indexes follow geodoc::ItemIcon; an index outside the cases leaves the picture blank.
QPixmap DrawItemImage(int index)
{
    QPixmap pixmap = Blank(IconSize);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
        case 0:  // folder or group
            DrawFolder(p, QColor(250, 210, 90));
            break;
        case 1:  // waypoint
            DrawPin(p, QColor(220, 30, 30));
            break;
        case 2:  // route
            DrawLine(p, QColor(30, 60, 220), false);
            break;
        case 3:  // track
            DrawLine(p, QColor(20, 150, 40), false);
            break;
        case 4:  // route or track point
            p.setPen(QColor(30, 60, 160));
            p.setBrush(QColor(120, 170, 240));
            p.drawEllipse(QPointF(8, 8), 4, 4);
            break;
        case 5:  // track segment
            DrawLine(p, QColor(20, 150, 40), true);
            break;
        case 6:  // other item
            p.setPen(Qt::gray);
            p.setBrush(QColor(230, 230, 230));
            p.drawEllipse(QPointF(8, 8), 6, 6);
            p.setPen(Qt::darkGray);
            p.drawText(QRectF(0, 0, IconSize, IconSize), Qt::AlignCenter, QStringLiteral("?"));
            break;
        case 7:  // information line
        case 8:  // last information line
            p.setPen(QPen(Qt::gray, 1));
            // The line of a middle information row runs the full height to join the row below; the
            // last one stops at the elbow, at y 8.
            p.drawLine(5, 0, 5, index == 7 ? IconSize : 8);
            p.drawLine(5, 8, 12, 8);
            break;
        case 9:  // "File information"
            p.setPen(QColor(20, 80, 180));
            p.setBrush(QColor(80, 140, 230));
            p.drawEllipse(QPointF(8, 8), 7, 7);
            p.setPen(Qt::white);
            p.drawText(QRectF(0, 0, IconSize, IconSize), Qt::AlignCenter, QStringLiteral("i"));
            break;
        case 10:  // KML document: a globe
            p.setPen(QColor(20, 80, 160));
            p.setBrush(QColor(90, 160, 230));
            p.drawEllipse(QPointF(8, 8), 7, 7);
            p.drawEllipse(QPointF(8, 8), 3, 7);
            p.drawLine(1, 8, 15, 8);
            break;
        case 11:  // document of another format: a page
            DrawPage(p, QColor(90, 90, 200));
            break;
        default:
            break;
    }
    return pixmap;
}

// One glyph per LoadGlyph value; an arrow drawn as a shaft and two head strokes meeting at its tip
// marks Open (pointing up), Save and Ground (pointing down).
QPixmap DrawGlyph(LoadGlyph glyph)
{
    QPixmap pixmap = Blank(GlyphSize);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (glyph) {
        case LoadGlyph::Open:
            DrawFolder(p, QColor(250, 210, 90));
            p.setPen(QPen(QColor(20, 120, 20), 2));
            p.drawLine(12, 16, 12, 9);
            p.drawLine(9, 12, 12, 9);
            p.drawLine(15, 12, 12, 9);
            break;
        case LoadGlyph::Show:
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(9, 9), 8, 5);
            p.setBrush(QColor(40, 90, 200));
            p.drawEllipse(QPointF(9, 9), 3, 3);
            break;
        case LoadGlyph::Remove:
            p.setPen(QPen(QColor(200, 30, 30), 3));
            p.drawLine(4, 4, 14, 14);
            p.drawLine(14, 4, 4, 14);
            break;
        case LoadGlyph::GoTo:
            p.setPen(QPen(QColor(30, 60, 200), 2));
            p.drawEllipse(QPointF(9, 9), 6, 6);
            p.drawLine(9, 1, 9, 17);
            p.drawLine(1, 9, 17, 9);
            break;
        case LoadGlyph::Ground:
            p.setPen(QPen(QColor(120, 80, 30), 2));
            p.drawLine(1, 15, 17, 15);
            p.setPen(QPen(QColor(30, 60, 200), 2));
            p.drawLine(9, 2, 9, 12);
            p.drawLine(5, 8, 9, 12);
            p.drawLine(13, 8, 9, 12);
            break;
        case LoadGlyph::WaypointNames:
            p.setPen(Qt::black);
            p.drawText(QRectF(0, 0, GlyphSize, GlyphSize), Qt::AlignCenter, QStringLiteral("Ab"));
            break;
        case LoadGlyph::Save:
            // A page with an arrow down into it.
            DrawPage(p, QColor(90, 150, 230));
            p.setPen(QPen(QColor(20, 120, 20), 2));
            p.drawLine(9, 3, 9, 12);
            p.drawLine(6, 9, 9, 12);
            p.drawLine(12, 9, 9, 12);
            break;
        case LoadGlyph::Profile: {
            // A climb and a descent over a base line.
            p.setPen(QPen(QColor(90, 90, 90), 1));
            p.drawLine(1, 16, 17, 16);
            p.setPen(QPen(QColor(40, 130, 40), 2));
            const QPointF hills[] = {{1, 13}, {5, 9}, {8, 11}, {12, 3}, {17, 12}};
            p.drawPolyline(hills, 5);
            break;
        }
        case LoadGlyph::Follow:
            // A winding line with a play mark on it.
            p.setPen(QPen(QColor(200, 60, 30), 2));
            p.drawPolyline(QPolygonF({QPointF(1, 16), QPointF(5, 10), QPointF(9, 13), QPointF(13, 6)}));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(20, 140, 40));
            p.drawPolygon(QPolygonF({QPointF(9, 1), QPointF(17, 5.5), QPointF(9, 10)}));
            break;
    }
    return pixmap;
}

// The needle runs from the centre up and to the left to the red pin head, so the head sits clear
// of the hand in the lower right.
QPixmap DrawHandPin()
{
    QPixmap pixmap = Blank(CursorSize);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The needle ends at the centre, where the drag's hot spot is.
    p.setPen(QPen(QColor(90, 90, 90), 2));
    p.drawLine(QPointF(16, 16), QPointF(9, 9));
    p.setPen(QColor(140, 20, 20));
    p.setBrush(QColor(220, 30, 30));
    p.drawEllipse(QPointF(7, 7), 5, 5);
    // The hand below and to the right, its thumb and finger on the needle.
    QPainterPath hand;
    hand.moveTo(13, 14);
    hand.cubicTo(15, 11, 19, 12, 20, 16);
    hand.lineTo(27, 17);
    hand.cubicTo(31, 18, 31, 30, 24, 30);
    hand.lineTo(17, 30);
    hand.cubicTo(13, 30, 12, 24, 14, 21);
    hand.cubicTo(11, 19, 11, 16, 13, 14);
    hand.closeSubpath();
    p.setPen(QPen(QColor(120, 70, 40), 1));
    p.setBrush(QColor(245, 200, 160));
    p.drawPath(hand);
    p.drawLine(QPointF(20, 21), QPointF(28, 21));
    p.drawLine(QPointF(19, 25), QPointF(28, 25));
    return pixmap;
}

}  // namespace

QIcon ItemImage(int index)
{
    // Checked here so that an index the drawing would leave blank yields a null icon instead.
    if (index < 0 || index >= ItemImageCount)
        return {};
    return QIcon(DrawItemImage(index));
}

QIcon LoadGlyphIcon(LoadGlyph glyph)
{
    // QIcon greys the picture itself for the disabled state.
    return QIcon(DrawGlyph(glyph));
}

QPixmap HandPinPicture()
{
    return DrawHandPin();
}

}  // namespace windows
