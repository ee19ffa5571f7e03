// The notice request against a scripted server on 127.0.0.1: what is asked,
// what a reply changes, what is shown once a day, and the failures that must
// change and show nothing.
#include "online/notice_check.h"

#include "app/message_box_recorder.h"
#include "online/service.h"
#include "test_http_server.h"
#include "ui/web_page.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Every variable name that could send the request through a proxy. SetUp and TearDown clear them
// all, so a proxy set on the machine running the tests cannot divert requests away from the local
// server, and a test that sets one does not pass it on to the next test.
const char* const ProxyVariables[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                      "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};

// Builds a reply body in INI form with CR LF line ends: a Product section whose Id is the given
// product, then a Notice section. The notice lines are appended verbatim, so the caller supplies
// their line ends, and an empty notice gives a Notice header with no keys.
QByteArray NoticeIni(const QByteArray& product, const QByteArray& notice)
{
    return "[Product]\r\nId=" + product + "\r\n[Notice]\r\n" + notice;
}

// A reply for this product that sets all three pages, a notice text and a notice page. The failure
// cases reuse it with a bad status or with padding, so that only one thing differs from a reply
// that would be shown.
const QByteArray GoodReply = NoticeIni("Veltrano",
                                       "HomePage=https://home.test/\r\n"
                                       "ContactPage=mailto:team@home.test\r\n"
                                       "DevelopPage=https://home.test/dev\r\n"
                                       "Text=A new version is out\r\n"
                                       "Page=https://home.test/news\r\n");

// Each test gets its own settings directory, a local server already listening on a free port, and
// a page opener whose callback records each URL in opened instead of opening it.
class NoticeCheckTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The temporary directory must exist before QSettings is pointed at it, or settings would
        // be written elsewhere.
        ASSERT_TRUE(settingsDir.isValid());
        QCoreApplication::setOrganizationName(QStringLiteral("VeltranoTest"));
        QCoreApplication::setApplicationName(QStringLiteral("VeltranoTest"));
        // The organization and application names are set before this, so each default-constructed
        // QSettings resolves to a file in the temporary directory. Both formats are redirected, so
        // the stored day and the service address start empty in every test and the real user
        // settings are not read.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        for (const char* name : ProxyVariables)
            qunsetenv(name);
        // The address is left unset so each test chooses how the service is named; the
        // settings-path test depends on the variable being absent.
        qunsetenv(online::ServiceAddressVariable);
        // The server binds in its constructor; this assertion catches a failed bind before any
        // request is made.
        ASSERT_TRUE(server.isListening());
    }

    // qputenv changes the whole process environment, which outlives the fixture, so the same
    // variables are cleared again here.
    void TearDown() override
    {
        for (const char* name : ProxyVariables)
            qunsetenv(name);
        qunsetenv(online::ServiceAddressVariable);
    }

    // One start of the program: a fresh service record and request; true
    // when the request ended by itself within the wait.
    bool RunOnce(online::Service& service, int timeoutMs = online::RequestTimeoutMs)
    {
        online::NoticeCheck check(service, nullptr);
        // The check's own time limit is set to the same wait, so a request that hangs is ended by
        // the check rather than by the test.
        check.TimeoutMs = timeoutMs;
        bool finished = false;
        check.Finished = [&finished] { finished = true; };
        // A false Start means no request was sent, which counts as not finished.
        if (!check.Start())
            return false;
        // The extra five seconds let a check that hits its own timeout still call Finished; a
        // false result here means Finished never ran.
        return QTest::qWaitFor([&] { return finished; }, timeoutMs + 5000);
    }

    QString StoredDay() const
    {
        // An invalid QVariant converts to an empty string, so this is empty until a notice has
        // been shown.
        return QSettings().value(QLatin1String(online::LastNoticeDayKey)).toString();
    }

    QTemporaryDir settingsDir;
    TestHttpServer server;
    std::vector<QUrl> opened;
    ui::ScopedWebPageOpener opener{[this](const QUrl& url) {
        opened.push_back(url);
        return true;
    }};
};

// The path and query of the service address are kept. Product, version and build are appended
// after the existing lang parameter with an ampersand, and exactly one connection carries exactly
// one request.
TEST_F(NoticeCheckTest, AsksTheServiceOnceWithTheProductAndUserAgent)
{
    qputenv(online::ServiceAddressVariable, server.Address(QStringLiteral("/notice?lang=en")).toUtf8());
    server.SetReply(200, NoticeIni("Veltrano", ""));
    online::Service service;
    ASSERT_TRUE(RunOnce(service));
    EXPECT_EQ(server.connections, 1);
    ASSERT_EQ(server.requests.size(), 1U);
    const QByteArray head = server.requests[0];
    EXPECT_TRUE(head.startsWith("GET /notice?lang=en&product=Veltrano&version=1.2&build=012000 HTTP/1.1\r\n"))
        << head.constData();
    EXPECT_TRUE(head.contains("\r\nUser-Agent: Veltrano/1.2 (build 012000; Linux)")) << head.constData();
}

// The first start shows the box, opens the notice page and stores today's date. A second start on
// the same day still takes the pages but shows nothing, and a stored day before today lets the
// notice through again.
TEST_F(NoticeCheckTest, ANoticeIsShownOnceADay)
{
    qputenv(online::ServiceAddressVariable, server.Address().toUtf8());
    server.SetReply(200, GoodReply);
    MessageBoxRecorder boxes;

    online::Service first;
    ASSERT_TRUE(RunOnce(first));
    ASSERT_EQ(boxes.boxes.size(), 1U);
    EXPECT_EQ(boxes.boxes[0].title, "Veltrano");
    EXPECT_EQ(boxes.boxes[0].text, "<b>A new version is out</b>");
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(boxes.boxes[0].buttons, QMessageBox::Ok);
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened[0], QUrl("https://home.test/news"));
    EXPECT_EQ(first.HomePage, "https://home.test/");
    EXPECT_EQ(first.ContactPage, "mailto:team@home.test");
    EXPECT_EQ(first.DevelopPage, "https://home.test/dev");
    // The day is kept as an ISO date string, and the check compares it with the current date.
    EXPECT_EQ(StoredDay(), QDate::currentDate().toString(Qt::ISODate));

    // The next start the same day takes the pages but shows nothing.
    online::Service second;
    // A new Service object stands for a new program start. Only the stored day, which is already
    // today, blocks the box, and the server is still asked a second time.
    ASSERT_TRUE(RunOnce(second));
    EXPECT_EQ(server.connections, 2);
    EXPECT_EQ(boxes.boxes.size(), 1U);
    EXPECT_EQ(opened.size(), 1U);
    EXPECT_EQ(second.HomePage, "https://home.test/");

    // A day stored earlier than today lets the notice through again.
    QSettings().setValue(QLatin1String(online::LastNoticeDayKey), QStringLiteral("2001-01-01"));
    // The stored day was just set to a past day, so this third start counts as a first start
    // again.
    online::Service later;
    ASSERT_TRUE(RunOnce(later));
    EXPECT_EQ(boxes.boxes.size(), 2U);
    EXPECT_EQ(opened.size(), 2U);
}

// For each rejected address the text is still shown in a box, but nothing is opened, NoticePage
// stays empty and HomePage keeps its built-in value.
TEST_F(NoticeCheckTest, ARejectedNoticePageShowsTheTextAndOpensNothing)
{
    qputenv(online::ServiceAddressVariable, server.Address().toUtf8());
    const QByteArray pages[] = {
        "https://home.test/\"news\"",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "/news",
    };
    for (const QByteArray& page : pages) {
        SCOPED_TRACE(page.constData());
        // The day is removed in every round; otherwise the once-a-day rule would hide the box
        // after the first address and the box count would test nothing.
        QSettings().remove(QLatin1String(online::LastNoticeDayKey));
        server.SetReply(200,
                        NoticeIni("Veltrano", "Text=Look\r\nPage=" + page + "\r\nHomePage=" + page + "\r\n"));
        // The recorder is created anew in each round, so its count belongs to this address alone.
        // opened is shared across rounds, so the empty check covers every address tried so far.
        MessageBoxRecorder boxes;
        online::Service service;
        ASSERT_TRUE(RunOnce(service));
        EXPECT_EQ(boxes.boxes.size(), 1U);
        EXPECT_TRUE(opened.empty());
        EXPECT_TRUE(service.NoticePage.isEmpty());
        EXPECT_EQ(service.HomePage, online::Service{}.HomePage);
    }
}

// In every case the server is contacted exactly once, yet no box is shown, no page is opened, no
// day is stored, the notice text stays empty and all pages keep their built-in values.
TEST_F(NoticeCheckTest, RepliesThatChangeAndShowNothing)
{
    qputenv(online::ServiceAddressVariable, server.Address().toUtf8());
    struct Case {
        const char* name;
        TestHttpServer::Mode mode;
        int status;
        QByteArray body;
    };
    // The over-limit body is exactly MaxReplySize + 1 bytes, one more than the body accepted in
    // AReplyAtTheLimitIsTaken. The streamed case ignores the body, because StreamLarge writes its
    // own headers and bytes.
    const Case cases[] = {
        {"another product", TestHttpServer::Mode::Answer, 200,
         NoticeIni("Veltrano2", "Text=Hello\r\nHomePage=https://home.test/\r\n")},
        {"no product section", TestHttpServer::Mode::Answer, 200, "[Notice]\r\nText=Hello\r\n"},
        {"not found", TestHttpServer::Mode::Answer, 404, GoodReply},
        {"server error", TestHttpServer::Mode::Answer, 500, GoodReply},
        {"empty reply", TestHttpServer::Mode::Answer, 200, QByteArray()},
        {"10 MB with a length", TestHttpServer::Mode::Answer, 200,
         GoodReply + QByteArray(10 * 1024 * 1024, ' ')},
        {"10 MB without a length", TestHttpServer::Mode::StreamLarge, 200, QByteArray()},
        {"one byte over the limit", TestHttpServer::Mode::Answer, 200,
         GoodReply + QByteArray(online::MaxReplySize + 1 - GoodReply.size(), ' ')},
        {"never answers", TestHttpServer::Mode::Hang, 0, QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetReply(c.status, c.body);
        // The mode is set after SetReply because SetReply resets it to Answer.
        server.mode = c.mode;
        MessageBoxRecorder boxes;
        online::Service service;
        const int connectionsBefore = server.connections;
        // 500 ms keeps the never-answering case short. RunOnce still requires Finished, so a
        // timeout must end the check by itself.
        ASSERT_TRUE(RunOnce(service, 500));
        EXPECT_EQ(server.connections, connectionsBefore + 1);
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(service.HomePage, online::Service{}.HomePage);
        EXPECT_EQ(service.ContactPage, online::Service{}.ContactPage);
        EXPECT_EQ(service.DevelopPage, online::Service{}.DevelopPage);
        EXPECT_TRUE(service.NoticeText.isEmpty());
        // The settings directory is fresh for each test, so an empty day here means no case in the
        // loop stored one.
        EXPECT_TRUE(StoredDay().isEmpty());
    }
}

TEST_F(NoticeCheckTest, AReplyAtTheLimitIsTaken)
{
    qputenv(online::ServiceAddressVariable, server.Address().toUtf8());
    // The body is exactly MaxReplySize bytes. The trailing blanks follow the last key line and do
    // not change what is read.
    server.SetReply(200, GoodReply + QByteArray(online::MaxReplySize - GoodReply.size(), ' '));
    MessageBoxRecorder boxes;
    online::Service service;
    ASSERT_TRUE(RunOnce(service));
    EXPECT_EQ(boxes.boxes.size(), 1U);
    EXPECT_EQ(service.HomePage, "https://home.test/");
}

// The request line carries the absolute URL, as sent to a proxy. The .invalid host can never
// resolve, so this reply can only have come through the proxy.
TEST_F(NoticeCheckTest, TheRequestGoesThroughTheDesktopProxy)
{
    // The test server plays the proxy: the request names the service's host
    // in full, and that host is never looked up.
    qputenv("http_proxy", server.Address(QString()).toUtf8());
    qputenv(online::ServiceAddressVariable, "http://notice.invalid/check");
    server.SetReply(200, GoodReply);
    MessageBoxRecorder boxes;
    online::Service service;
    ASSERT_TRUE(RunOnce(service));
    ASSERT_EQ(server.requests.size(), 1U);
    EXPECT_TRUE(server.requests[0].startsWith(
        "GET http://notice.invalid/check?product=Veltrano&version=1.2&build=012000 HTTP/1.1\r\n"))
        << server.requests[0].constData();
    EXPECT_EQ(boxes.boxes.size(), 1U);
}

TEST_F(NoticeCheckTest, TheSettingNamesTheServiceWhenTheEnvironmentDoesNot)
{
    // SetUp cleared the environment variable, so the address can only come from this setting.
    QSettings().setValue(QLatin1String(online::ServiceAddressKey), server.Address());
    MessageBoxRecorder boxes;
    EXPECT_EQ(online::NoticeServiceAddress(), server.Address());
    server.SetReply(200, GoodReply);
    online::Service service;
    ASSERT_TRUE(RunOnce(service));
    EXPECT_EQ(server.connections, 1);
    EXPECT_EQ(service.HomePage, "https://home.test/");

    // The environment wins over the setting.
    qputenv(online::ServiceAddressVariable, "http://127.0.0.1:1/other");
    // Only the chosen address is compared here; port 1 is never contacted.
    EXPECT_EQ(online::NoticeServiceAddress(), "http://127.0.0.1:1/other");
}

// Every proxy variable points at the counting server, so a request that left the program would
// raise its count.
TEST_F(NoticeCheckTest, NoAddressOrNoWebAddressContactsNobody)
{
    // Any request that left would reach the counting server: it is every
    // proxy there is.
    for (const char* name : {"http_proxy", "https_proxy", "all_proxy"})
        qputenv(name, server.Address(QString()).toUtf8());
    // The addresses are: unset, blanks only, two non-web schemes, one with no scheme, and a scheme
    // with no host.
    const QByteArray addresses[] = {
        "", "   ", "file:///etc/passwd", "ftp://127.0.0.1/notice", "notice.test/x", "http://"};
    for (const QByteArray& address : addresses) {
        SCOPED_TRACE(address.constData());
        if (address.isEmpty())
            qunsetenv(online::ServiceAddressVariable);
        else
            qputenv(online::ServiceAddressVariable, address);
        online::Service service;
        online::NoticeCheck check(service, nullptr);
        EXPECT_FALSE(check.Start());
        EXPECT_FALSE(check.Running());
        // The wait gives any request that was sent in error time to reach the server before the
        // final count.
        QTest::qWait(100);
    }
    // Zero connections over all six addresses means Start sent nothing for any of them.
    EXPECT_EQ(server.connections, 0);
}

TEST_F(NoticeCheckTest, StopEndsAHangingRequestAtOnce)
{
    qputenv(online::ServiceAddressVariable, server.Address().toUtf8());
    server.mode = TestHttpServer::Mode::Hang;
    MessageBoxRecorder boxes;
    online::Service service;
    bool finished = false;
    {
        online::NoticeCheck check(service, nullptr);
        check.Finished = [&finished] { finished = true; };
        ASSERT_TRUE(check.Start());
        // Waiting for the request head means Stop acts on a live connection, not on one that is
        // still opening.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests.size() == 1; }, 5000));
        // The check is destroyed when the block ends, right after Stop.
        check.Stop();
        EXPECT_FALSE(check.Running());
    }
    // The connection is dropped, not left to time out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.disconnections == 1; }, 5000));
    // Stop ends the request without calling Finished.
    EXPECT_FALSE(finished);
    EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
