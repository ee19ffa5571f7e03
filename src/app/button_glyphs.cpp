/*
 * Draws each tool-button picture at run time onto a 16 by 16 transparent pixmap with an
 * antialiased pen, so no image files are needed. One switch case per glyph traces its shape in
 * pixel coordinates, and the finished pixmap becomes the icon.
 */
#include "app/button_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace app {

QIcon GlyphIcon(Glyph glyph)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // One ink colour serves every outline and the filled dots, so the strip's pictures match.
    const QColor ink(40, 60, 110);
    p.setPen(QPen(ink, 1.4));
    switch (glyph) {
        case Glyph::Position:  // cross-hairs
            // No brush is set yet, so the ring stays an outline. Each tick runs from the pixmap's
            // edge across the ring, which spans 3 to 13, to 3 pixels from the centre.
            p.drawEllipse(QPointF(8, 8), 5, 5);
            p.drawLine(QPointF(8, 1), QPointF(8, 5));
            p.drawLine(QPointF(8, 11), QPointF(8, 15));
            p.drawLine(QPointF(1, 8), QPointF(5, 8));
            p.drawLine(QPointF(11, 8), QPointF(15, 8));
            break;
        case Glyph::WorldMap:  // globe with meridian and equator
            p.setBrush(QColor(120, 170, 230));
            p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
            // The brush is cleared so the narrow ellipse (3 wide, 6.5 tall) shows as a meridian
            // line over the filled disc instead of covering it.
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(8, 8), 3, 6.5);
            p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
            break;
        case Glyph::OpenFiles: {  // folder
            QPainterPath folder;
            folder.moveTo(1.5, 13.5);
            folder.lineTo(1.5, 3.5);
            folder.lineTo(6, 3.5);
            folder.lineTo(7.5, 5.5);
            folder.lineTo(14.5, 5.5);
            folder.lineTo(14.5, 13.5);
            folder.closeSubpath();
            p.setBrush(QColor(240, 200, 90));
            p.drawPath(folder);
            break;
        }
        case Glyph::Waypoints: {  // map pin
            QPainterPath pin;
            pin.moveTo(8, 15);
            // The two curves mirror each other about x = 8 and meet at the tip (8, 15) and the top
            // (8, 1.5), giving a symmetric drop.
            pin.cubicTo(2, 8, 3, 1.5, 8, 1.5);
            pin.cubicTo(13, 1.5, 14, 8, 8, 15);
            p.setBrush(QColor(220, 70, 60));
            p.drawPath(pin);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(8, 6), 1.8, 1.8);
            break;
        }
        case Glyph::Features:  // list of labels
            for (int row = 0; row < 3; ++row) {
                // Rows fall at y 3.5, 8 and 12.5. Each row is a small bullet at x 3 with a line
                // running to the right edge.
                const double y = 3.5 + row * 4.5;
                p.drawEllipse(QPointF(3, y), 1, 1);
                p.drawLine(QPointF(6, y), QPointF(14.5, y));
            }
            break;
        case Glyph::Options:  // three dots
            p.setBrush(ink);
            for (int i = 0; i < 3; ++i)
                p.drawEllipse(QPointF(3.5 + i * 4.5, 8), 1.3, 1.3);
            break;
    }
    return QIcon(pixmap);
}

}  // namespace app
