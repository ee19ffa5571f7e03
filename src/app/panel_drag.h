#pragma once
// Lets the user drag a floating panel about its parent window by pressing on
// the panel or one of its labels, and keeps it anchored to the parent's
// right edge when the parent is resized.
#include <QObject>
#include <QPoint>

class QWidget;

namespace app {

class PanelDrag : public QObject {
public:
    // Becomes a child of `panel`; `handles` are the panel and its labels.
    PanelDrag(QWidget* panel, std::initializer_list<QWidget*> handles);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* panel_;
    bool dragging_ = false;
    QPoint grab_;  // pointer position within the panel when the drag began
};

}  // namespace app
