// Files handed from a later copy of the program to the running one over the
// local socket: the real client and server in one process (the client on a
// thread of its own), and raw bytes written to the socket as another
// program could.
#include "app/file_handover.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstring>
#include <future>
#include <random>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class FileHandover : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        socketPath = folder.filePath("VELTRANOmutex.socket");
        trackPath = MakeFile("track.gpx");
        otherPath = MakeFile("other.kml");
    }

    QString MakeFile(const QString& name)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<gpx/>");
        return QFileInfo(file).absoluteFilePath();
    }

    // Runs the real client on a thread while this thread serves the socket.
    bool HandOver(const QStringList& paths, int timeoutMs = 5000)
    {
        auto done = std::async(std::launch::async,
                               [&] { return app::HandFilesToRunningCopy(socketPath, paths, timeoutMs); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.wait_for(0s) == std::future_status::ready; },
                                    timeoutMs + 5000));
        return done.get();
    }

    // Writes the bytes to the socket and waits until the server drops the
    // connection; false when it is still open after a while.
    bool WriteAndSeeDropped(const QByteArray& bytes)
    {
        QLocalSocket raw;
        raw.connectToServer(socketPath);
        if (!QTest::qWaitFor([&] { return raw.state() == QLocalSocket::ConnectedState; }, 3000))
            return false;
        raw.write(bytes);
        return QTest::qWaitFor([&] { return raw.state() == QLocalSocket::UnconnectedState; }, 3000);
    }

    static QByteArray Message(const QList<QByteArray>& paths)
    {
        QByteArray bytes("veltrano-open", sizeof("veltrano-open"));
        for (const QByteArray& path : paths)
            bytes += path + '\0';
        return bytes + '\0';
    }

    QTemporaryDir folder;
    QString socketPath;
    QString trackPath;
    QString otherPath;
};

TEST_F(FileHandover, PathsArriveInOrderAndUnusableOnesAreLeftOut)
{
    app::FileHandoverServer server;
    ASSERT_TRUE(server.Listen(socketPath)) << server.ErrorString().toStdString();
    QSignalSpy received(&server, &app::FileHandoverServer::FilesReceived);

    // A relative name is made absolute by the sender, as the shell's
    // working folder means it.
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder.path());
    const bool taken = HandOver({QStringLiteral("other.kml"), folder.filePath("missing.gpx"), trackPath});
    QDir::setCurrent(before);
    EXPECT_TRUE(taken);
    ASSERT_TRUE(received.count() == 1 || received.wait(2000));
    EXPECT_EQ(received.at(0).at(0).toStringList(), (QStringList{otherPath, trackPath}));
}

TEST_F(FileHandover, NothingToHandOrNoOneListeningIsRefused)
{
    // No socket at all: the client gives up when its time is over.
    EXPECT_FALSE(HandOver({trackPath}, 300));

    app::FileHandoverServer server;
    ASSERT_TRUE(server.Listen(socketPath));
    QSignalSpy received(&server, &app::FileHandoverServer::FilesReceived);
    // Only files that do not exist: the running copy takes nothing.
    EXPECT_FALSE(HandOver({folder.filePath("missing.gpx")}));
    EXPECT_FALSE(HandOver({}));
    QTest::qWait(100);
    EXPECT_EQ(received.count(), 0);
}

// The running copy takes the lock before it listens: a copy started in
// that moment waits for the socket instead of giving up.
TEST_F(FileHandover, SenderWaitsForACopyThatIsStillStarting)
{
    auto done = std::async(std::launch::async,
                           [&] { return app::HandFilesToRunningCopy(socketPath, {trackPath}, 5000); });
    QTest::qWait(400);
    ASSERT_EQ(done.wait_for(0s), std::future_status::timeout);
    app::FileHandoverServer server;
    ASSERT_TRUE(server.Listen(socketPath));
    QSignalSpy received(&server, &app::FileHandoverServer::FilesReceived);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.wait_for(0s) == std::future_status::ready; }, 10000));
    EXPECT_TRUE(done.get());
    EXPECT_TRUE(received.count() == 1 || received.wait(2000));
}

// Whatever else arrives is dropped with the connection; nothing is opened
// and the next proper hand-over still works.
TEST_F(FileHandover, BadMessagesChangeNothing)
{
    app::FileHandoverServer server;
    ASSERT_TRUE(server.Listen(socketPath));
    QSignalSpy received(&server, &app::FileHandoverServer::FilesReceived);

    QByteArray garbage(4096, '\0');
    std::mt19937 random(19);
    for (char& c : garbage)
        c = static_cast<char>(random());
    const QByteArray track = trackPath.toUtf8();
    QByteArray overlongMessage("veltrano-open", sizeof("veltrano-open"));
    while (overlongMessage.size() <= app::MaxHandoverMessageBytes)
        overlongMessage += track + '\0';
    overlongMessage += '\0';

    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"random bytes", garbage},
        {"wrong header", QByteArray("veltrano-opeX/tmp/a.gpx\0\0", 25)},
        {"path longer than any file name", QByteArray("veltrano-open", sizeof("veltrano-open")) +
                                               QByteArray(app::MaxHandedPathBytes + 10, 'a')},
        {"message over the size bound", overlongMessage},
        {"bytes after the end", Message({track}) + "x"},
        {"relative, missing and non-UTF-8 paths",
         Message(
             {"track.gpx", (folder.path() + "/missing.gpx").toUtf8(), folder.path().toUtf8() + "/\xff.gpx"})},
        {"text line instead", QByteArray("open ") + track + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(WriteAndSeeDropped(c.bytes));
        QTest::qWait(50);
        EXPECT_EQ(received.count(), 0);
    }

    EXPECT_TRUE(HandOver({trackPath}));
    ASSERT_TRUE(received.count() == 1 || received.wait(2000));
    EXPECT_EQ(received.at(0).at(0).toStringList(), QStringList{trackPath});
}

TEST_F(FileHandover, StalledSenderBlocksNoOneAndIsDropped)
{
    app::FileHandoverServer server;
    ASSERT_TRUE(server.Listen(socketPath));
    QSignalSpy received(&server, &app::FileHandoverServer::FilesReceived);

    QLocalSocket stalled;
    stalled.connectToServer(socketPath);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stalled.state() == QLocalSocket::ConnectedState; }, 3000));
    stalled.write(QByteArray("veltrano-open", sizeof("veltrano-open")) + "/tmp/half");

    EXPECT_TRUE(HandOver({otherPath}));
    ASSERT_TRUE(received.count() == 1 || received.wait(2000));
    EXPECT_EQ(stalled.state(), QLocalSocket::ConnectedState);

    EXPECT_TRUE(QTest::qWaitFor([&] { return stalled.state() == QLocalSocket::UnconnectedState; },
                                app::HandoverReadTimeoutMs + 3000));
    EXPECT_EQ(received.count(), 1);
}

// A crashed copy leaves its socket file behind; the next copy that holds
// the lock listens there all the same.
TEST_F(FileHandover, SocketLeftByCrashedCopyIsTakenOver)
{
    const QByteArray path = QFile::encodeName(socketPath);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), path.size() + 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(socketPath));

    app::FileHandoverServer server;
    ASSERT_TRUE(server.Listen(socketPath)) << server.ErrorString().toStdString();
    QSignalSpy received(&server, &app::FileHandoverServer::FilesReceived);
    EXPECT_TRUE(HandOver({trackPath}));
    EXPECT_TRUE(received.count() == 1 || received.wait(2000));
}

// Another user's process that reaches the socket is not listened to. Needs
// root to run a process as another user.
TEST_F(FileHandover, OtherUsersAreNotListenedTo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to start a process as another user";
    app::FileHandoverServer server;
    ASSERT_TRUE(server.Listen(socketPath));
    QSignalSpy received(&server, &app::FileHandoverServer::FilesReceived);
    // Open the way to the socket, which its folder and mode otherwise bar.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(socketPath).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(trackPath).constData(), 0644), 0);

    const QByteArray path = QFile::encodeName(socketPath);
    const QByteArray message = Message({trackPath.toUtf8()});
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit 0: the server answered; 1: it did not; 2: no connection.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), path.size() + 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ::_exit(2);
        const timeval wait{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        if (::write(fd, message.constData(), message.size()) != message.size())
            ::_exit(1);
        char answer[2];
        ::_exit(::read(fd, answer, 2) == 2 ? 0 : 1);
    }
    int status = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10000));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    QTest::qWait(100);
    EXPECT_EQ(received.count(), 0);
    // The same message from this user is taken.
    EXPECT_TRUE(HandOver({trackPath}));
}

}  // namespace
