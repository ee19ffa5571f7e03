#pragma once
// The program's command line: --help, --version and the files to open.
#include <QString>
#include <QStringList>

namespace app {

struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, Error };
    Action Do = Action::Run;
    // Files named, in order (as given; not yet made absolute).
    QStringList Files;
    // Help or version text for standard output, or the error for standard
    // error.
    QString Text;
};

// The program's version, as the build names it.
QString ProgramVersion();

// Parses the arguments, the program's own path first. Needs no application
// object, so --help and --version work without a display.
CommandLine ParseCommandLine(const QStringList& arguments);

}  // namespace app
