/*
 * Helpers that build the panels' common widgets: each one creates a child of the given widget,
 * places it, and sets its colours or focus. SetPanelLook sizes the frame. MakeHideButton and
 * MakeField read the parent's current width, so they must be called after the parent has been
 * sized.
 */
#include "app/panel_style.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace app {
namespace {

// Windows colour values (0x00BBGGRR) of the panels.
QColor ColourOf(unsigned value)
{
    // The low, middle and high bytes become red, green and blue, so 0x0000FF gives (255, 0, 0).
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

constexpr unsigned TitleColour = 8404992;
constexpr unsigned FieldColour = 16447732;

}  // namespace

void SetPanelLook(QFrame& panel, int width, int height)
{
    panel.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel.setLineWidth(1);
    panel.setAutoFillBackground(true);
    // Every panel starts at (470, 36) with the given size. Dragging it or opening it moves it
    // later.
    panel.setGeometry(470, 36, width, height);
}

QLabel* MakeTitle(QFrame& panel, const char* text)
{
    QLabel* label = MakeLabel(panel, text, 8, 6);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ColourOf(TitleColour));
    label->setPalette(palette);
    return label;
}

QToolButton* MakeHideButton(QFrame& panel)
{
    auto* button = new QToolButton(&panel);
    // The button sits 2 pixels in from the top right corner, so on a 200-wide panel it goes at x
    // 178.
    button->setGeometry(panel.width() - 22, 2, 20, 20);
    button->setAutoRaise(true);
    button->setText(QStringLiteral("\u00D7"));
    button->setToolTip(QStringLiteral("Close panel"));
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLabel* MakeLabel(QWidget& parent, const char* text, int x, int y)
{
    auto* label = new QLabel(QString::fromUtf8(text), &parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

QLineEdit* MakeField(QWidget& parent, const char* name, int x, int y)
{
    auto* field = new QLineEdit(&parent);
    field->setObjectName(QString::fromUtf8(name));
    // The field reaches to 8 pixels short of the parent's right edge: at x 66 in a 250-wide parent
    // it is 176 wide.
    field->setGeometry(x, y, parent.width() - x - 8, 21);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, ColourOf(FieldColour));
    field->setPalette(palette);
    return field;
}

QCheckBox* MakeCheck(QWidget& parent, const char* text, int x, int y, bool checked)
{
    auto* check = new QCheckBox(QString::fromUtf8(text), &parent);
    check->move(x, y);
    check->adjustSize();
    check->setChecked(checked);
    // No focus, like the hide button, so clicking these takes no focus away.
    check->setFocusPolicy(Qt::NoFocus);
    return check;
}

}  // namespace app
