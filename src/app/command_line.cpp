/*
 * Turns the raw argument list into one of four actions plus the files to open, using Qt's parser
 * without an application object. Help and version text are built here, so the caller only prints
 * Text and picks the stream by Do.
 */
#include "app/command_line.h"

#include "ui/program.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace app {

QString ProgramVersion()
{
    // VELTRANO_VERSION must be defined by the build; it is not declared in these files.
    return QStringLiteral(VELTRANO_VERSION);
}

CommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Flies over a 3D model of the Earth and shows GPS files on the terrain."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("files"),
        QStringLiteral("GPS files to open (KML/KMZ, GPX, OV2, ITN, ...). When Veltrano "
                       "already runs, they open in its window."),
        QStringLiteral("[files...]"));

    CommandLine result;
    // On a parse error, Files stays empty, Do is Error and Text holds the parser's message.
    if (!parser.parse(arguments)) {
        result.Do = CommandLine::Action::Error;
        result.Text = parser.errorText();
        return result;
    }
    // --help-all comes with the help option; Qt's own options are not
    // listed, as no application exists yet to name them.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        result.Do = CommandLine::Action::ShowHelp;
        // Without an application object the parser cannot name the program.
        const QString program = QFileInfo(arguments.value(0, QStringLiteral("veltrano"))).fileName();
        result.Text = parser.helpText().replace(QStringLiteral("<executable_name>"), program);
    } else if (parser.isSet(version)) {
        result.Do = CommandLine::Action::ShowVersion;
        result.Text =
            QStringLiteral("%1 %2\n").arg(QString::fromUtf8(ui::ApplicationTitle), ProgramVersion());
    }
    // Positional files are filled in for help and version too; the caller decides whether to use
    // them.
    result.Files = parser.positionalArguments();
    return result;
}

}  // namespace app
