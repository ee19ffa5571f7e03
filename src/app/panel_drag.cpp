/*
 * Uses event filters to drag a panel and keep it anchored. Mouse events on the handles move the
 * panel: the press records the grab point, each move places the panel under the pointer, and the
 * release ends the drag. Resize events on the parent shift the panel by the change in width.
 */
#include "app/panel_drag.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <QWidget>
#include <algorithm>

namespace app {

PanelDrag::PanelDrag(QWidget* panel, std::initializer_list<QWidget*> handles) : QObject(panel), panel_(panel)
{
    for (QWidget* handle : handles)
        handle->installEventFilter(this);
    // Resize anchoring depends on this filter on the parent. A panel without a parent at this
    // point is never anchored.
    if (panel->parentWidget())
        panel->parentWidget()->installEventFilter(this);
}

bool PanelDrag::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* parent = panel_->parentWidget();
    if (watched == parent) {
        // Anchored to the top and right: the distance to the right edge stays.
        if (event->type() == QEvent::Resize) {
            const auto* resize = static_cast<QResizeEvent*>(event);
            // The first resize has no valid old size, so the panel stays put. After that, a parent
            // growing from 800 to 1000 wide moves the panel 200 pixels right.
            if (resize->oldSize().isValid())
                panel_->move(panel_->x() + resize->size().width() - resize->oldSize().width(), panel_->y());
        }
        // Parent events are only observed and are never consumed.
        return false;
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                return false;
            panel_->raise();
            dragging_ = true;
            // The grab point is in panel coordinates, so the same spot of the panel stays under
            // the pointer throughout the drag.
            grab_ = panel_->mapFromGlobal(mouse->globalPosition().toPoint());
            // Consuming the press keeps the label or panel under it from acting on it as well.
            return true;
        }
        case QEvent::MouseMove: {
            if (!dragging_ || !parent)
                return false;
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The pointer stays within the window while it drags a panel.
            QPoint at = parent->mapFromGlobal(mouse->globalPosition().toPoint());
            at.setX(std::clamp(at.x(), 0, parent->width() - 1));
            at.setY(std::clamp(at.y(), 0, parent->height() - 1));
            // If the pointer is at (300, 50) and the grab point is (20, 10), the panel lands at
            // (280, 40). The clamp keeps the pointer inside the parent, not the whole panel.
            panel_->move(at - grab_);
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (!dragging_)
                return false;
            dragging_ = false;
            return true;
        default:
            return false;
    }
}

}  // namespace app
