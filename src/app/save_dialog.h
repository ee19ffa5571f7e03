#pragma once
// The main window's save-file dialog, and saving through it until the file
// is written or the user gives up.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace app {

// What the dialog shows and what the user chose. FilterIndex is 1-based and
// is kept between runs, so the next save offers the type chosen last.
struct SaveDialogState {
    QStringList Filters;  // "JPEG image file (*.jpg)", ...
    int FilterIndex = 1;
    QString FileName;  // proposed name; the chosen path after a run
};

// Runs the dialog: asks before replacing an existing file; returns false
// when cancelled. Tests replace it to choose names and filters.
using SaveDialogRunner = std::function<bool(QWidget* owner, SaveDialogState& state)>;
SaveDialogRunner& RunSaveDialog();

// Installs a runner for the lifetime of this object.
class ScopedSaveDialog {
public:
    explicit ScopedSaveDialog(SaveDialogRunner runner);
    ~ScopedSaveDialog();
    ScopedSaveDialog(const ScopedSaveDialog&) = delete;
    ScopedSaveDialog& operator=(const ScopedSaveDialog&) = delete;

private:
    SaveDialogRunner previous_;
};

// Writes the bytes as the whole file, replacing it only once all is
// written. Returns the error, empty on success.
QString WriteWholeFile(const QString& path, const QByteArray& bytes);

// The program's title plus the extension, in the folder of the last name
// chosen when there is one.
QString ProposedName(const QString& lastChosen, const QString& extension);

// The last extension of a file name with its dot (".kml"), or empty.
QString ExtensionOf(const QString& path);

// Runs the dialog until `write` succeeds or the user cancels; true when the
// file was written. `finalName` turns the chosen name into the one written
// (adding an extension) and may adjust the filter index. When that name
// differs from the chosen one and exists, the user is asked before it is
// replaced. `write` returns an error text, empty on success; an error is
// shown and the dialog offered again, so nothing is lost to a full disk or a
// folder without rights.
bool SaveThroughDialog(QWidget* owner, SaveDialogState& state,
                       const std::function<QString(const QString& chosen, int& filterIndex)>& finalName,
                       const std::function<QString(const QString& path)>& write);

}  // namespace app
