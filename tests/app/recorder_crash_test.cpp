// A recording survives the program being killed: a child process running
// the main window records for 30 seconds and is killed with SIGKILL; the
// next start offers the track, and the saved file holds every point the
// child had recorded 10 seconds before the kill.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "app/main_form.h"
#include "app/save_dialog.h"
#include "app/track_recorder.h"
#include "ui/message_box.h"
#include "ui/program.h"

namespace {

struct LogLine {
    qint64 ms;
    int points;
};

std::vector<LogLine> ReadLog(const QString& path)
{
    std::vector<LogLine> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2)
            lines.push_back({fields[0].toLongLong(), fields[1].toInt()});
    }
    return lines;
}

TEST(RecorderCrash, KilledWhileRecordingTheTrackIsOfferedAtTheNextStart)
{
    QTemporaryDir data;
    const QString logPath = data.filePath(QStringLiteral("child.log"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QStringLiteral(RECORDING_CHILD), {logPath});
    ASSERT_TRUE(child.waitForStarted(10000));

    // Thirty seconds of recording by the child's own clock.
    QElapsedTimer waited;
    waited.start();
    std::vector<LogLine> log;
    while (waited.elapsed() < 180000) {
        log = ReadLog(logPath);
        if (!log.empty() && log.back().ms >= 30000)
            break;
        ASSERT_EQ(child.state(), QProcess::Running) << "the child ended by itself";
        QTest::qWait(50);
    }
    ASSERT_FALSE(log.empty());
    ASSERT_GE(log.back().ms, 30000);
    child.kill();  // SIGKILL: no handler, no destructor runs
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    // What the child had recorded 10 s before its last log line; the kill
    // came after that line, so this is a lower bound.
    const qint64 deadline = log.back().ms - 10000;
    int dueByDeadline = 0;
    for (const LogLine& line : log)
        if (line.ms <= deadline)
            dueByDeadline = line.points;
    ASSERT_GT(dueByDeadline, 50) << "the child recorded too little to tell";

    // The next start, with the same data folder.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QCoreApplication::setApplicationName(QString::fromUtf8(ui::ApplicationTitle));
    QCoreApplication::setOrganizationName(QString::fromUtf8(ui::ApplicationTitle));
    const QString recovery = app::DefaultRecoveryPath();
    ASSERT_TRUE(recovery.startsWith(data.path()));
    ASSERT_TRUE(QFile::exists(recovery));

    std::vector<QString> boxes;
    ui::ScopedMessageBoxHook yes([&boxes](QMessageBox& box) {
        boxes.push_back(box.informativeText());
        return box.button(QMessageBox::Yes);
    });
    const QString saved = data.filePath(QStringLiteral("recovered"));
    int dialogs = 0;
    app::ScopedSaveDialog dialog([&](QWidget*, app::SaveDialogState& state) {
        ++dialogs;
        state.FileName = saved;
        return true;
    });
    {
        app::MainForm form;
        form.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(recovery); }, 10000));
    }
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("Do you want to save it"))) << boxes[0].toStdString();
    EXPECT_EQ(dialogs, 1);

    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_file((saved + QStringLiteral(".kml")).toStdString().c_str());
    ASSERT_TRUE(parsed) << parsed.description();
    const pugi::xml_node line = doc.child("kml").child("Document").child("Placemark").child("LineString");
    EXPECT_STREQ(line.child_value("altitudeMode"), "absolute");
    std::istringstream in(line.child_value("coordinates"));
    std::vector<double> altitudes;
    std::string entry;
    while (in >> entry) {
        double lon = 0, lat = 0, alt = 0;
        ASSERT_EQ(std::sscanf(entry.c_str(), "%lf,%lf,%lf", &lon, &lat, &alt), 3) << entry;
        altitudes.push_back(alt);
    }
    std::printf("points: %d by 10 s before the last log line, %d at it (%lld ms), %zu saved\n", dueByDeadline,
                log.back().points, static_cast<long long>(log.back().ms), altitudes.size());
    EXPECT_GE(static_cast<int>(altitudes.size()), dueByDeadline);
    // Not more than the child ever had (its log lags the kill by at most a
    // log interval, a few points).
    EXPECT_LE(static_cast<int>(altitudes.size()), log.back().points + 5);
    // The eye climbed and sank on the spot: each point more than 100 m
    // above or below the last.
    for (std::size_t i = 1; i < altitudes.size(); ++i)
        EXPECT_GT(std::abs(altitudes[i] - altitudes[i - 1]), 100) << i;
}

}  // namespace
