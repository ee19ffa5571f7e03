// Reading the notice service's INI reply and what it may change.
#include "online/notice_reply.h"

#include "online/service.h"

#include <gtest/gtest.h>

namespace {

// Section and key names match in any case, with blanks trimmed. A leading UTF-8 byte order mark is
// skipped, lines starting with ; or # are ignored, and the first of repeated keys wins. The
// product Id must match exactly, case and all, and keys before any section do not count as a
// product.
TEST(NoticeReply, ReadsTheProductAndNoticeSections)
{
    struct Case {
        const char* name;
        QByteArray text;
        bool forThisProduct;
        const char* homePage;
        const char* noticeText;
        const char* noticePage;
    };
    // The "value with =" case shows that a value is everything after the first equals sign, so
    // query strings survive.
    const Case cases[] = {
        {"plain",
         "[Product]\nId=Veltrano\n[Notice]\nHomePage=https://a.test/\nText=Hi\nPage=http://a.test/n\n", true,
         "https://a.test/", "Hi", "http://a.test/n"},
        {"CR LF, blanks, names in other case, UTF-8 mark",
         "\xEF\xBB\xBF[ product ]\r\n ID = Veltrano \r\n[NOTICE]\r\nhomepage= https://a.test/ "
         "\r\ntext=Grüße\r\n",
         true, "https://a.test/", "Grüße", ""},
        {"comments and the first of repeated keys",
         "; reply\n[Product]\nId=Veltrano\n[Notice]\n# note\nText=first\nText=second\n", true, "", "first",
         ""},
        {"another product", "[Product]\nId=Veltrano Pro\n[Notice]\nText=Hi\n", false, "", "", ""},
        {"product id in another case", "[Product]\nId=veltrano\n[Notice]\nText=Hi\n", false, "", "", ""},
        {"no product section", "[Notice]\nText=Hi\n", false, "", "", ""},
        {"keys before any section", "Id=Veltrano\n[Notice]\nText=Hi\n", false, "", "", ""},
        {"not INI at all", "<html><body>Not found</body></html>", false, "", "", ""},
        {"product only", "[Product]\nId=Veltrano\n", true, "", "", ""},
        {"value with =", "[Product]\nId=Veltrano\n[Notice]\nPage=https://a.test/?a=1&b=2\n", true, "", "",
         "https://a.test/?a=1&b=2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A reply that is not for this product is expected to have empty pages and text, even
        // where the input held a Text key.
        const online::NoticeReply reply = online::ParseNoticeReply(c.text);
        EXPECT_EQ(reply.ForThisProduct, c.forThisProduct);
        EXPECT_EQ(reply.HomePage, QString::fromUtf8(c.homePage));
        EXPECT_EQ(reply.NoticeText, QString::fromUtf8(c.noticeText));
        EXPECT_EQ(reply.NoticePage, QString::fromUtf8(c.noticePage));
    }
}

// Only http and https with a host (scheme in any case), or mailto with something after the colon,
// are kept. A double quote anywhere rejects the address, as do relative paths and bare host names.
TEST(NoticeReply, TakesOnlyWebAddressesWithoutQuotes)
{
    const std::pair<const char*, bool> cases[] = {
        {"http://a.test/", true},
        {"https://a.test/x?y=1", true},
        {"HTTPS://A.TEST/", true},
        {"mailto:team@a.test", true},
        {"https://a.test/\"x", false},
        {"\"https://a.test/\"", false},
        {"file:///etc/passwd", false},
        {"ftp://a.test/", false},
        {"javascript:alert(1)", false},
        {"/relative/page", false},
        {"a.test", false},
        {"http://", false},
        {"mailto:", false},
        {"", false},
    };
    for (const auto& [address, taken] : cases) {
        SCOPED_TRACE(address);
        // An empty result means rejected; the returned form of an accepted address is not checked.
        EXPECT_EQ(online::AcceptedAddress(QString::fromUtf8(address)).isEmpty(), !taken);
    }
}

// A page left empty in the reply leaves the built-in page in place. The notice text and page are
// always replaced, even by empty values.
TEST(NoticeReply, ApplyingKeepsBuiltInPagesWhereTheReplyGivesNone)
{
    online::Service service;
    service.NoticeText = QStringLiteral("old");
    service.NoticePage = QStringLiteral("https://old.test/");
    online::NoticeReply reply;
    reply.ForThisProduct = true;
    reply.ContactPage = QStringLiteral("mailto:x@a.test");
    online::ApplyNoticeReply(reply, service);
    EXPECT_EQ(service.HomePage, online::Service{}.HomePage);
    EXPECT_EQ(service.ContactPage, "mailto:x@a.test");
    EXPECT_EQ(service.DevelopPage, online::Service{}.DevelopPage);
    // The notice is the reply's, even when it has none.
    EXPECT_TRUE(service.NoticeText.isEmpty());
    EXPECT_TRUE(service.NoticePage.isEmpty());

    // A reply for another product changes nothing.
    online::Service untouched;
    // With ForThisProduct false, fields that are set are still ignored.
    reply.ForThisProduct = false;
    reply.HomePage = QStringLiteral("https://other.test/");
    reply.NoticeText = QStringLiteral("other");
    online::ApplyNoticeReply(reply, untouched);
    EXPECT_EQ(untouched.HomePage, online::Service{}.HomePage);
    EXPECT_EQ(untouched.ContactPage, online::Service{}.ContactPage);
    EXPECT_TRUE(untouched.NoticeText.isEmpty());
}

// The product query is joined with a question mark when the page has none, and with an ampersand
// after an existing query.
TEST(NoticeReply, TheContactPageCarriesTheProductQuery)
{
    online::Service service;
    service.ContactPage = QStringLiteral("https://a.test/contact");
    EXPECT_EQ(online::ContactAddress(service),
              "https://a.test/contact?product=Veltrano&version=1.2&build=012000");
    service.ContactPage = QStringLiteral("https://a.test/contact?lang=en");
    EXPECT_EQ(online::ContactAddress(service),
              "https://a.test/contact?lang=en&product=Veltrano&version=1.2&build=012000");
}

}  // namespace
