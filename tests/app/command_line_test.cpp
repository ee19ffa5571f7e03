// The program's command line: files, --help, --version, and what it refuses.
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

using Action = app::CommandLine::Action;

// Each row starts with the program name, as an argument list does. "--" makes the next argument a
// file even when it begins with "-". "-h" still collects the files that follow it.
TEST(CommandLine, ArgumentsGiveActionAndFiles)
{
    const struct {
        QStringList arguments;
        Action action;
        QStringList files;
        // Empty for the Run rows, and an empty QString is contained in any text, so for them the
        // check at the end passes whatever Text holds.
        QString textPart;  // in the help, version or error text
    } cases[] = {
        {{"veltrano"}, Action::Run, {}, {}},
        {{"veltrano", "track.gpx", "my places.kml"}, Action::Run, {"track.gpx", "my places.kml"}, {}},
        {{"veltrano", "--", "-odd name.gpx"}, Action::Run, {"-odd name.gpx"}, {}},
        {{"veltrano", "--version"}, Action::ShowVersion, {}, "Veltrano " + app::ProgramVersion() + "\n"},
        {{"veltrano", "-v"}, Action::ShowVersion, {}, "Veltrano "},
        {{"veltrano", "--help"}, Action::ShowHelp, {}, "[files...]"},
        {{"veltrano", "-h", "track.gpx"}, Action::ShowHelp, {"track.gpx"}, "--version"},
        {{"veltrano", "--fly-me"}, Action::Error, {}, "fly-me"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const app::CommandLine line = app::ParseCommandLine(c.arguments);
        EXPECT_EQ(line.Do, c.action);
        // Files are compared only when parsing succeeded, so what Files holds after an unknown
        // option is left open.
        if (c.action != Action::Error) {
            EXPECT_EQ(line.Files, c.files);
        }
        // Printing Text on failure shows the whole help, version or error text the part was looked
        // for in.
        EXPECT_TRUE(line.Text.contains(c.textPart)) << line.Text.toStdString();
    }
}

}  // namespace
