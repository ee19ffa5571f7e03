/*
 * Builds the quick-help card as a fixed 450 by 253 tool dialog on a pale background. It holds the
 * help text in a word-wrapped label, a question icon at the top right and a Close button. The card
 * is centred on the owner's screen, or on the primary screen without an owner. Each time it is
 * shown, it beeps and lifts the icon above the label.
 */
#include "app/help_form.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace app {

// CustomizeWindowHint together with only WindowTitleHint asks for a title bar without the usual
// window buttons.
HelpForm::HelpForm(QWidget* owner) : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Quick help..."));
    setFixedSize(450, 253);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0xF4, 0xF9, 0xFA));
    setPalette(background);

    HelpLabel = new QLabel(this);
    HelpLabel->setGeometry(15, 15, 420, 204);
    HelpLabel->setWordWrap(true);
    // The text is plain and wrapped at 420 pixels in 13-pixel type, so long lines break inside the
    // label.
    HelpLabel->setTextFormat(Qt::PlainText);
    HelpLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont text(QStringLiteral("DejaVu Sans"));
    text.setPixelSize(13);
    HelpLabel->setFont(text);
    // The text's own height where the font needs a little more than the
    // card's 204 pixels; it still ends above the Close button.
    HelpLabel->setText(HelpText());
    HelpLabel->resize(420, std::max(204, HelpLabel->heightForWidth(420)));

    HelpImage = new QLabel(this);
    // The icon sits at x = 450 − 15 − 32 = 403. That gives it the same 15-pixel margin on the
    // right as the label has on the left, but it overlaps the label's right end, which spans 15 to
    // 435.
    HelpImage->setGeometry(width() - 15 - 32, 15, 32, 32);
    HelpImage->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));

    CloseBt = new QPushButton(QStringLiteral("Close"), this);
    // The button spans x 367 to 442, 8 pixels in from the right edge, and y 225 to 247.
    CloseBt->setGeometry(367, 225, 75, 22);
    connect(CloseBt, &QPushButton::clicked, this, &QDialog::close);

    if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString HelpForm::HelpText()
{
    return QStringLiteral(
        "Hot keys quick help\n"
        "\n"
        "Visualization control: Arrow keys, Mouse and Joystick (optional)\n"
        "Left click + mouse movement: changes the viewpoint and heading\n"
        "Right click + mouse movement: changes the altitude (AGL)\n"
        "Arrow keys: controls the horizontal movement\n"
        "Joystick lever (left/right): controls the heading\n"
        "Joystick lever (forw/backw): controls the altitude\n"
        "Joystick lever + Button1: controls the heading and tilt\n"
        "Joystick lever (left/right) + Button2: controls the lateral motion\n"
        "Joystick throttle (Z): controls the speed of the user\n"
        "Joystick point of vision (POV): controls the heading and tilt");
}

void HelpForm::showEvent(QShowEvent* event)
{
    // The icon is raised so it stays above the label it overlaps.
    HelpImage->raise();
    QApplication::beep();
    QDialog::showEvent(event);
}

}  // namespace app
