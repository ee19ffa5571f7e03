#pragma once
// The common look of the two floating panels and of their controls.
#include <QString>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace ui {

// A lowered, filled panel of the given size at (470, 36).
void SetPanelLook(QFrame& panel, int width, int height);
// The panel's heading in dark blue at its top left.
QLabel* MakeTitle(QFrame& panel, const char* text);
// The flat "Close panel" button at the panel's top right.
QToolButton* MakeHideButton(QFrame& panel);
QLabel* MakeLabel(QWidget& parent, const char* text, int x, int y);
// A text field in the panels' light field colour.
QLineEdit* MakeField(QWidget& parent, const char* name, int x, int y);
// A check box outside the tab order.
QCheckBox* MakeCheck(QWidget& parent, const char* text, int x, int y, bool checked);

}  // namespace ui
