#include "ui/message_box.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QThread>

namespace ui {
namespace {

// Longest title, instruction or content the box shows.
constexpr qsizetype MaxTextLength = 2049;

MessageBoxHook& Hook()
{
    static MessageBoxHook hook;
    return hook;
}

// A message box that tells apart a close through its close button from a
// press of one of its buttons (Qt would otherwise press the escape button).
class ClosableMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool ClosedWithoutButton() const { return closedWithoutButton_; }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        closedWithoutButton_ = true;
        event->accept();
        QDialog::reject();
    }

private:
    bool closedWithoutButton_ = false;
};

QString BoldHtml(const QString& plain)
{
    QString html = plain.toHtmlEscaped();
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    html.replace(QChar('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<b>") + html + QStringLiteral("</b>");
}

}  // namespace

QMessageBox::StandardButton ShowMessageBox(QWidget* owner, const QString& title, const QString& instruction,
                                           QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                           const QString& content)
{
    if (!qApp || QThread::currentThread() != qApp->thread())
        return QMessageBox::NoButton;

    QString body = content;
    body.remove(QChar('\n'));
    body.remove(QChar('\r'));

    ClosableMessageBox box(owner);
    box.setWindowTitle(title.left(MaxTextLength));
    box.setIcon(icon);
    // A box always has a way out.
    box.setStandardButtons(buttons ? buttons : QMessageBox::StandardButtons(QMessageBox::Ok));
    if (instruction.isEmpty()) {
        box.setTextFormat(Qt::PlainText);
        box.setText(body.left(MaxTextLength));
    } else {
        box.setTextFormat(Qt::RichText);
        box.setText(BoldHtml(instruction.left(MaxTextLength)));
        if (!body.isEmpty()) {
            box.setInformativeText(body.left(MaxTextLength));
            // File names and addresses may look like markup: show them as typed.
            if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
                label->setTextFormat(Qt::PlainText);
        }
    }

    if (const MessageBoxHook& hook = Hook()) {
        QAbstractButton* answer = hook(box);
        QMetaObject::invokeMethod(
            &box,
            [&box, answer] {
                if (answer)
                    answer->click();
                else
                    box.close();
            },
            Qt::QueuedConnection);
    }
    box.exec();
    if (box.ClosedWithoutButton())
        return QMessageBox::Cancel;
    return box.standardButton(box.clickedButton());
}

ScopedMessageBoxHook::ScopedMessageBoxHook(MessageBoxHook hook) : previous_(std::move(Hook()))
{
    Hook() = std::move(hook);
}

ScopedMessageBoxHook::~ScopedMessageBoxHook()
{
    Hook() = std::move(previous_);
}

}  // namespace ui
