#pragma once
// Runs the veltrano-tiles tool (VELTRANO_TILES_TOOL) with an environment
// and collects its exit code and output, for the tests of the tool.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tiles {

struct ToolRun {
    int ExitCode = -1;
    QString Out;
    QString Err;
};

inline ToolRun RunTilesTool(const QStringList& args,
                            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VELTRANO_TILES_TOOL), args);
    ToolRun run;
    if (!process.waitForFinished(60000)) {
        ADD_FAILURE() << "veltrano-tiles did not finish";
        return run;
    }
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = QString::fromUtf8(process.readAllStandardOutput());
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

}  // namespace tiles
