// Which addresses reach the desktop's browser.
#include "ui/web_page.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <vector>

namespace {

TEST(WebPage, OpensOnlyHttpHttpsAndMailtoAddresses)
{
    // opened records each URL handed to the fake opener, and desktopAnswer is what the fake
    // returns.
    std::vector<QUrl> opened;
    bool desktopAnswer = true;
    ui::ScopedWebPageOpener opener([&](const QUrl& url) {
        opened.push_back(url);
        return desktopAnswer;
    });
    // Only http, https (in any letter case) and mailto are expected to open. An address with a
    // leading blank, with no host, or with no scheme is refused.
    const std::pair<const char*, bool> cases[] = {
        {"http://a.test/", true},
        {"https://a.test/page?x=1&y=2", true},
        {"HTTP://A.TEST/", true},
        {"mailto:team@a.test?subject=Hi", true},
        {"file:///etc/passwd", false},
        {"/etc/passwd", false},
        {"ftp://a.test/", false},
        {"javascript:alert(1)", false},
        {"data:text/html,hi", false},
        {"a.test", false},
        {" http://a.test/", false},
        {"http://", false},
        {"", false},
    };
    for (const auto& [address, opens] : cases) {
        SCOPED_TRACE(address);
        // Clearing per case lets the checks below demand exactly one opener call for accepted
        // addresses and none for refused ones.
        opened.clear();
        EXPECT_EQ(ui::IsWebAddress(QString::fromUtf8(address)), opens);
        EXPECT_EQ(ui::OpenWebPage(QString::fromUtf8(address)), opens);
        if (opens) {
            ASSERT_EQ(opened.size(), 1U);
            // The opener receives the same QUrl that the text parses to.
            EXPECT_EQ(opened[0], QUrl(QString::fromUtf8(address)));
        } else {
            EXPECT_TRUE(opened.empty());
        }
    }
    // What the desktop answers is what the caller gets.
    desktopAnswer = false;
    EXPECT_FALSE(ui::OpenWebPage(QStringLiteral("https://a.test/")));
    // opened was last cleared for the empty-address case, so the size of 1 counts only this call.
    EXPECT_EQ(opened.size(), 1U);
}

}  // namespace
