/*
 * Builders for the floating panels and their controls. Each control is created with the given
 * panel or widget as its Qt parent, which owns it afterwards. MakeTitle is MakeLabel plus a
 * colour. The heading layout is built without a parent, so the caller must install it.
 */
#include "ui/panel_style.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace ui {
namespace {

const QColor TitleColour(0, 64, 128);
const QColor FieldColour(244, 248, 250);

}  // namespace

void SetPanelLook(QFrame& panel)
{
    panel.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel.setLineWidth(1);
    panel.setAutoFillBackground(true);
    // Only the position is fixed here; the size comes from the layout.
    panel.move(470, 36);
}

QHBoxLayout* MakeHeading(QLabel* title, QToolButton* hide)
{
    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(0, 0, 0, 0);
    heading->addWidget(title);
    heading->addStretch();
    heading->addWidget(hide, 0, Qt::AlignTop);
    return heading;
}

QLabel* MakeTitle(QFrame& panel, const char* text)
{
    // The title sits at (8, 6) within the panel.
    QLabel* label = MakeLabel(panel, text, 8, 6);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, TitleColour);
    label->setPalette(palette);
    return label;
}

QToolButton* MakeHideButton(QFrame& panel)
{
    auto* button = new QToolButton(&panel);
    button->setAutoRaise(true);
    // The multiplication sign serves as the close glyph.
    button->setText(QStringLiteral("\u00D7"));
    button->setToolTip(QStringLiteral("Close panel"));
    button->setCursor(Qt::PointingHandCursor);
    // The button never takes focus, so clicking it leaves focus on the panel's fields.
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
    // The field stretches to 8 pixels short of the parent's right edge. For example, a parent 300
    // wide and x = 80 give a width of 212. This means the parent's width must be set first.
    field->setGeometry(x, y, parent.width() - x - 8, 21);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, FieldColour);
    field->setPalette(palette);
    return field;
}

QCheckBox* MakeCheck(QWidget& parent, const char* text, int x, int y, bool checked)
{
    auto* check = new QCheckBox(QString::fromUtf8(text), &parent);
    check->move(x, y);
    check->adjustSize();
    check->setChecked(checked);
    // The check box never takes focus, which keeps it out of the tab order.
    check->setFocusPolicy(Qt::NoFocus);
    return check;
}

}  // namespace ui
