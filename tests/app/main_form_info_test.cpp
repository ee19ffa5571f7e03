// The options menu's help and About windows, and the notice request the main
// window makes once per start, against a scripted server on 127.0.0.1.
#include "app/about_form.h"
#include "app/help_form.h"
#include "app/main_form.h"
#include "app/message_box_recorder.h"
#include "online/notice_check.h"
#include "online/test_http_server.h"
#include "ui/web_page.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <memory>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Every proxy variable, in both spellings, is cleared before and after each test. A proxy set in
// the run's own environment therefore cannot redirect the window's requests or hide them from the
// counting server. The test that sets proxies relies on TearDown to clear them again.
const char* const ProxyVariables[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                      "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};

class MainFormInfoTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settingsDir.isValid());
        // The organisation and application names, plus both settings formats pointed at the
        // temporary folder, keep anything the window stores out of the user's real settings.
        QCoreApplication::setOrganizationName(QStringLiteral("VeltranoTest"));
        QCoreApplication::setApplicationName(QStringLiteral("VeltranoTest"));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        for (const char* name : ProxyVariables)
            qunsetenv(name);
        // With the service address cleared, a test reaches the server only when it sets the
        // variable itself.
        qunsetenv(online::ServiceAddressVariable);
        // The server must already be listening, because tests build URLs from its address before
        // the window starts.
        ASSERT_TRUE(server.isListening());
    }

    void TearDown() override
    {
        // The window is destroyed first, while the server and the settings folder still exist.
        form.reset();
        for (const char* name : ProxyVariables)
            qunsetenv(name);
        qunsetenv(online::ServiceAddressVariable);
    }

    void ShowForm()
    {
        form = std::make_unique<app::MainForm>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // The window counts as ready only once its engine object exists, up to ten seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Land != nullptr; }, 10000));
    }

    // Runs `look` on the modal window that `open` shows, then closes it if
    // `look` left it open.
    static void WithModal(const std::function<void()>& open, const std::function<void(QWidget*)>& look)
    {
        bool looked = false;
        // open() blocks in the modal window's own event loop, so this zero-delay timer fires
        // inside that loop and finds the window as the active modal widget.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            looked = true;
            look(modal);
            // Closing the window here lets open() return; a window left open would keep the test
            // waiting in its loop.
            if (modal->isVisible())
                modal->close();
        });
        open();
        // If looked is false, open() returned without the timer running inside it.
        EXPECT_TRUE(looked);
    }

    QTemporaryDir settingsDir;
    TestHttpServer server;
    std::unique_ptr<app::MainForm> form;
};

TEST_F(MainFormInfoTest, TheOptionsMenuOpensHelpAndAbout)
{
    ShowForm();
    bool closedByEscape = false;
    WithModal([&] { form->QuickHelpBt->trigger(); },
              [&](QWidget* modal) {
                  auto* help = dynamic_cast<app::HelpForm*>(modal);
                  ASSERT_NE(help, nullptr);
                  EXPECT_EQ(help->parentWidget(), form.get());
                  EXPECT_EQ(help->HelpLabel->text(), app::HelpForm::HelpText());
                  QTest::keyClick(help, Qt::Key_Escape);
                  // The check reads visibility right after the key, so only Escape itself can make
                  // it true.
                  closedByEscape = !help->isVisible();
              });
    EXPECT_TRUE(closedByEscape);

    std::vector<QUrl> opened;
    // Each page the window asks to open is recorded instead, and true is returned as the result.
    ui::ScopedWebPageOpener opener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    // Pages a notice reply brought reach the About window's buttons.
    form->Service.HomePage = QStringLiteral("https://home.test/");
    WithModal([&] { form->AboutBt->trigger(); },
              [&](QWidget* modal) {
                  auto* about = dynamic_cast<app::AboutForm*>(modal);
                  ASSERT_NE(about, nullptr);
                  EXPECT_EQ(about->parentWidget(), form.get());
                  // WebBt must open exactly the HomePage set above, checked after the window
                  // closes.
                  QTest::mouseClick(about->WebBt, Qt::LeftButton);
                  QTest::mouseClick(about->CloseBt, Qt::LeftButton);
                  EXPECT_FALSE(about->isVisible());
              });
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened[0], QUrl("https://home.test/"));
}

TEST_F(MainFormInfoTest, WithoutAServiceAddressNobodyIsContacted)
{
    // Any request that left would reach the counting server: it is every
    // proxy there is.
    for (const char* name : {"http_proxy", "https_proxy", "all_proxy"})
        qputenv(name, server.Address(QString()).toUtf8());
    // ShowForm runs only after the proxies are set, so the window starts with them in place.
    ShowForm();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Notice != nullptr; }, 5000));
    // Once the notice object exists, it must not be running a request.
    EXPECT_FALSE(form->Notice->Running());
    // Half a second gives any stray request time to reach the server before the count is read.
    QTest::qWait(500);
    EXPECT_EQ(server.connections, 0);
}

TEST_F(MainFormInfoTest, TheNoticeOfTheDayIsShownOverTheMainWindow)
{
    qputenv(online::ServiceAddressVariable, server.Address().toUtf8());
    server.SetReply(200,
                    "[Product]\nId=Veltrano\n[Notice]\nText=Hello pilots\nHomePage=https://home.test/\n");
    MessageBoxRecorder boxes;
    ShowForm();
    // The recorder answers the notice box and keeps its title and text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.boxes.empty(); }, 10000));
    EXPECT_EQ(server.connections, 1);
    EXPECT_EQ(boxes.boxes[0].title, "Veltrano");
    EXPECT_EQ(boxes.boxes[0].text, "<b>Hello pilots</b>");
    // The HomePage line of the reply ends up in Service, where the About window reads it.
    EXPECT_EQ(form->Service.HomePage, "https://home.test/");
}

TEST_F(MainFormInfoTest, ClosingWhileTheRequestHangsDropsItAtOnce)
{
    qputenv(online::ServiceAddressVariable, server.Address().toUtf8());
    server.mode = TestHttpServer::Mode::Hang;
    ShowForm();
    // Waiting for the request to arrive makes sure close() drops a request that is really in
    // flight.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests.size() == 1; }, 10000));
    ASSERT_TRUE(form->Notice->Running());
    form->close();
    // Nothing is left to wait for once the window has closed.
    EXPECT_FALSE(form->Notice->Running());
    // The server sees its one connection drop within five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.disconnections == 1; }, 5000));
}

}  // namespace
