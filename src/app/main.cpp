// Program entry: the command line, one copy per user (later copies hand
// their files to it), then the main window until it closes.
#include "app/command_line.h"
#include "app/file_handover.h"
#include "app/instance_guard.h"
#include "app/main_form.h"
#include "app/program_windows.h"
#include "ui/program.h"

#include <QApplication>
#include <QFileInfo>
#include <clocale>
#include <cstdio>

namespace {

QStringList ArgumentList(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// The named files that exist, made absolute; the others are named on
// standard error.
QStringList ExistingFiles(const QStringList& files)
{
    QStringList existing;
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (info.isFile())
            existing.append(info.absoluteFilePath());
        else
            std::fprintf(stderr, "veltrano: %s: no such file\n", qPrintable(file));
    }
    return existing;
}

}  // namespace

int main(int argc, char** argv)
{
    // --help and --version answer before any window system is needed. Other
    // unknown options may be Qt's own (-platform ...): they are judged again
    // once the application has taken those out.
    app::CommandLine commandLine = app::ParseCommandLine(ArgumentList(argc, argv));
    if (commandLine.Do == app::CommandLine::Action::ShowHelp ||
        commandLine.Do == app::CommandLine::Action::ShowVersion) {
        std::fputs(qPrintable(commandLine.Text), stdout);
        return 0;
    }

    QApplication application(argc, argv);
    // Numbers are written and read with "." whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QString::fromUtf8(ui::ApplicationTitle));
    QApplication::setOrganizationName(QString::fromUtf8(ui::ApplicationTitle));
    QApplication::setApplicationVersion(app::ProgramVersion());
    QGuiApplication::setDesktopFileName(QStringLiteral("org.veltrano.Veltrano"));

    commandLine = app::ParseCommandLine(QApplication::arguments());
    if (commandLine.Do == app::CommandLine::Action::Error) {
        std::fprintf(stderr, "veltrano: %s\n", qPrintable(commandLine.Text));
        return 2;
    }

    app::InstanceGuard guard(app::InstanceGuard::DefaultLockPath());
    const app::InstanceGuard::Result lock = guard.Acquire();
    if (lock == app::InstanceGuard::Result::AlreadyRunning && !commandLine.Files.isEmpty()) {
        const QStringList files = ExistingFiles(commandLine.Files);
        if (!files.isEmpty() && app::HandFilesToRunningCopy(guard.SocketPath(), files))
            return 0;
    }
    if (!app::ReportLockResult(lock))
        return 1;

    // Listen before the window is built, so a copy started meanwhile finds
    // the socket; its files wait until the event loop runs.
    app::FileHandoverServer handover;
    if (!handover.Listen(guard.SocketPath()))
        std::fprintf(stderr, "veltrano: files from later starts cannot be received: %s\n",
                     qPrintable(handover.ErrorString()));

    app::MainForm mainForm;
    app::UseProgramToolWindows(mainForm);
    QObject::connect(&handover, &app::FileHandoverServer::FilesReceived, &mainForm,
                     [&mainForm](const QStringList& paths) { mainForm.OpenHandedFiles(paths); });
    mainForm.show();
    // The first file named is read as if dropped on the open-file window;
    // further ones are ignored, as further dropped files are.
    if (!commandLine.Files.isEmpty())
        mainForm.Tools.OpenFileInLoadForm(QFileInfo(commandLine.Files.first()).absoluteFilePath());
    return application.exec();
}
