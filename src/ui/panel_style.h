#pragma once
// The common look of the two floating panels and of their controls.
#include <QString>

class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace ui {

// A lowered, filled panel at (470, 36); its layout gives its size, so that
// no text is clipped whatever the font and the screen's scale.
void SetPanelLook(QFrame& panel);
// The panel's heading in dark blue at its top left.
QLabel* MakeTitle(QFrame& panel, const char* text);
// The flat "Close panel" button, for the panel's top right.
QToolButton* MakeHideButton(QFrame& panel);
// The panel's top row: the title, and the hide button at the right.
QHBoxLayout* MakeHeading(QLabel* title, QToolButton* hide);
QLabel* MakeLabel(QWidget& parent, const char* text, int x, int y);
// A text field in the panels' light field colour.
QLineEdit* MakeField(QWidget& parent, const char* name, int x, int y);
// A check box outside the tab order.
QCheckBox* MakeCheck(QWidget& parent, const char* text, int x, int y, bool checked);

}  // namespace ui
