#pragma once
// The one routine through which every question and notice reaches the user.
#include <QString>
#include <functional>

class QAbstractButton;
class QMessageBox;
class QWidget;

namespace app {

// Button set bits.
inline constexpr int MbYes = 1;
inline constexpr int MbNo = 2;
inline constexpr int MbOk = 4;
inline constexpr int MbCancel = 8;
inline constexpr int MbRetry = 16;

// Icon codes.
inline constexpr int IconInformation = 81;
inline constexpr int IconWarning = 84;
inline constexpr int IconError = 98;
inline constexpr int IconQuestion = 99;

// Result codes; 0 when no box could be shown.
inline constexpr int IdNone = 0;
inline constexpr int IdOk = 1;
inline constexpr int IdCancel = 2;
inline constexpr int IdRetry = 4;
inline constexpr int IdYes = 6;
inline constexpr int IdNo = 7;

// Shows a modal box and returns the pressed button's result code. The title
// and instruction are cut to 2049 characters; line ends are removed from the
// content before it is cut likewise. Closing the box without a button gives
// IdCancel. Main (GUI) thread only; elsewhere, or without a QApplication,
// nothing is shown and the result is IdNone.
int ShowMessageBox(QWidget* owner, const QString& title, const QString& instruction, int buttons, int icon,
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

}  // namespace app
