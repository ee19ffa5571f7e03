/*
 * Captures and saves a view through a replaceable save-dialog runner, retrying until the file is
 * written or the user cancels. RunSaveDialog holds one process-wide runner that starts as
 * RunFileDialog, and ScopedSaveDialog swaps in another runner until it is destroyed.
 * SaveThroughDialog calls the runner and lets the caller's finalName settle the path and filter.
 * It asks before replacing a file only when that path differs from the chosen one, then calls the
 * caller's write and loops on failure. SaveDialogState carries the filters, the 1-based filter
 * index and the name from one run to the next.
 */
#include "app/save_dialog.h"

#include "ui/message_box.h"
#include "ui/program.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

namespace app {
namespace {

// The extension a filter such as "JPEG image file (*.jpg)" stands for.
QString FilterSuffix(const QString& filter)
{
    // Takes the text after the last "*." up to the ")". For "JPEG image file (*.jpg)", mid gives
    // "jpg)" and chop(4 - 3) leaves "jpg". Without a ")", indexOf returns -1, the chop covers the
    // whole string and the suffix is empty.
    const qsizetype star = filter.lastIndexOf(QStringLiteral("*."));
    if (star < 0)
        return QString();
    QString suffix = filter.mid(star + 2);
    suffix.chop(suffix.size() - suffix.indexOf(QChar(')')));
    return suffix;
}

bool RunFileDialog(QWidget* owner, SaveDialogState& state)
{
    QFileInfo proposed(state.FileName);
    const QString folder = proposed.isAbsolute() ? proposed.absolutePath() : QDir::homePath();
    QFileDialog dialog(owner, QString(), folder, state.Filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // FilterIndex is 1-based, so it is shifted here. An index out of range (such as 0) gives an
    // empty filter and so no default suffix.
    const QString filter = state.Filters.value(state.FilterIndex - 1);
    dialog.selectNameFilter(filter);
    // A name typed without extension gets the selected type's one before the
    // dialog checks whether it exists.
    dialog.setDefaultSuffix(FilterSuffix(filter));
    // The lambda holds the dialog by reference; connecting with the dialog as context ends the
    // connection when the dialog is destroyed.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& chosen) { dialog.setDefaultSuffix(FilterSuffix(chosen)); });
    dialog.selectFile(proposed.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    state.FileName = dialog.selectedFiles().constFirst();
    // The chosen filter is stored 1-based. A filter not in the list leaves the previous index in
    // place.
    const qsizetype index = state.Filters.indexOf(dialog.selectedNameFilter());
    if (index >= 0)
        state.FilterIndex = static_cast<int>(index) + 1;
    return true;
}

}  // namespace

SaveDialogRunner& RunSaveDialog()
{
    // A function-local static, created on first call. Callers get a reference, so assigning to it
    // replaces the runner for every later save.
    static SaveDialogRunner runner = RunFileDialog;
    return runner;
}

// The current runner is moved out before the new one is installed, and the destructor moves it
// back, so nested scopes restore in reverse order.
ScopedSaveDialog::ScopedSaveDialog(SaveDialogRunner runner) : previous_(std::move(RunSaveDialog()))
{
    RunSaveDialog() = std::move(runner);
}

ScopedSaveDialog::~ScopedSaveDialog()
{
    RunSaveDialog() = std::move(previous_);
}

QString WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit. A short write
    // cancels the save, so the old file is left as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}

QString ProposedName(const QString& lastChosen, const QString& extension)
{
    // For lastChosen "/home/u/pics/a.jpg" and ".jpg" this gives "/home/u/pics/" plus the title and
    // ".jpg". A relative or empty last name gives the bare name.
    const QString name = QString::fromUtf8(ui::ApplicationTitle) + extension;
    const QFileInfo last(lastChosen);
    return last.isAbsolute() ? last.absolutePath() + QChar('/') + name : name;
}

QString ExtensionOf(const QString& path)
{
    // Only the file name is searched, so dots in folder names never count. "a.tar.gz" gives ".gz"
    // and "notes" gives an empty string.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QChar('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

bool SaveThroughDialog(QWidget* owner, SaveDialogState& state,
                       const std::function<QString(const QString& chosen, int& filterIndex)>& finalName,
                       const std::function<QString(const QString& path)>& write)
{
    const QString title = QString::fromUtf8(ui::ApplicationTitle);
    for (;;) {
        if (!RunSaveDialog()(owner, state))
            return false;
        const QString path = finalName(state.FileName, state.FilterIndex);
        // The dialog already confirmed replacing the chosen name itself, so this asks only about a
        // name that finalName changed. Answering No offers the dialog again.
        if (path != state.FileName && QFileInfo::exists(path) &&
            ui::ShowMessageBox(owner, title, QFileInfo(path).fileName() + QStringLiteral(" already exists."),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning,
                               QStringLiteral("Do you want to replace it?")) != QMessageBox::Yes)
            continue;
        // Stored before writing, so after a failure the dialog reopens on the path that could not
        // be written.
        state.FileName = path;
        const QString error = write(path);
        if (error.isEmpty())
            return true;
        ui::ShowMessageBox(owner, title, QStringLiteral("The file could not be saved."), QMessageBox::Ok,
                           QMessageBox::Critical,
                           path + QStringLiteral(": ") + error +
                               QStringLiteral(" Nothing was written. Please choose another name or folder."));
    }
}

}  // namespace app
