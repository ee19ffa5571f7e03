#pragma once
// The one routine through which every question and notice reaches the user.
#include <QMessageBox>
#include <QString>
#include <functional>

class QAbstractButton;
class QWidget;

namespace ui {

// Shows a modal box and returns the pressed button. The title and
// instruction are cut to 2049 characters; line ends are removed from the
// content before it is cut likewise. No buttons asked gives an OK button;
// closing the box without a button gives Cancel. Main (GUI) thread only;
// elsewhere, or without a QApplication, nothing is shown and the result is
// NoButton.
QMessageBox::StandardButton ShowMessageBox(QWidget* owner, const QString& title, const QString& instruction,
                                           QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                           const QString& content);

// Lets tests answer boxes instead of a person. The hook receives the fully
// built box just before it runs and returns the button to press, or nullptr
// to close the box with its close button; the box then runs as usual.
using MessageBoxHook = std::function<QAbstractButton*(QMessageBox&)>;

// Installs a hook for the lifetime of this object, restoring the previous
// one afterwards.
class ScopedMessageBoxHook {
public:
    explicit ScopedMessageBoxHook(MessageBoxHook hook);
    ~ScopedMessageBoxHook();
    ScopedMessageBoxHook(const ScopedMessageBoxHook&) = delete;
    ScopedMessageBoxHook& operator=(const ScopedMessageBoxHook&) = delete;

private:
    MessageBoxHook previous_;
};

}  // namespace ui
