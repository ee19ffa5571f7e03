/*
 * Turns the notice service's INI-style reply into a NoticeReply and copies it into the Service.
 * ParseIni splits the text into lower-cased sections and keys. ParseNoticeReply accepts it only
 * when its product id matches and passes every address through AcceptedAddress, and
 * ApplyNoticeReply merges the result.
 */
#include "online/notice_reply.h"

#include "online/product.h"
#include "online/service.h"
#include "ui/web_page.h"

#include <QHash>
#include <QStringList>

namespace online {
namespace {

using Section = QHash<QString, QString>;

// Sections by lower-cased name, keys lower-cased.
QHash<QString, Section> ParseIni(const QByteArray& text)
{
    QString content = QString::fromUtf8(text);
    // A leading byte-order mark would otherwise stick to the first line.
    if (content.startsWith(QChar(0xFEFF)))
        content.remove(0, 1);
    QHash<QString, Section> sections;
    Section* current = nullptr;
    const QStringList lines = content.split(QChar('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QChar(';')) || line.startsWith(QChar('#')))
            continue;
        if (line.startsWith(QChar('['))) {
            const qsizetype close = line.indexOf(QChar(']'));
            // A header without ']' drops keys until the next valid header; a repeated header
            // reopens the same section.
            current = close > 0 ? &sections[line.mid(1, close - 1).trimmed().toLower()] : nullptr;
            continue;
        }
        const qsizetype equals = line.indexOf(QChar('='));
        if (!current || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed().toLower();
        // The first value of a key wins; later duplicates are ignored.
        if (!current->contains(key))
            current->insert(key, line.mid(equals + 1).trimmed());
    }
    return sections;
}

}  // namespace

QString AcceptedAddress(const QString& value)
{
    // A rejected address comes back empty, which ApplyNoticeReply treats as absent.
    if (value.contains(QChar('"')) || !ui::IsWebAddress(value))
        return {};
    return value;
}

NoticeReply ParseNoticeReply(const QByteArray& text)
{
    const QHash<QString, Section> sections = ParseIni(text);
    NoticeReply reply;
    const auto product = sections.constFind(QStringLiteral("product"));
    // The id value is compared exactly, unlike section and key names.
    if (product == sections.cend() || product->value(QStringLiteral("id")) != QLatin1String(ProductId))
        return reply;
    reply.ForThisProduct = true;
    const Section notice = sections.value(QStringLiteral("notice"));
    reply.HomePage = AcceptedAddress(notice.value(QStringLiteral("homepage")));
    reply.ContactPage = AcceptedAddress(notice.value(QStringLiteral("contactpage")));
    reply.DevelopPage = AcceptedAddress(notice.value(QStringLiteral("developpage")));
    reply.NoticeText = notice.value(QStringLiteral("text"));
    reply.NoticePage = AcceptedAddress(notice.value(QStringLiteral("page")));
    return reply;
}

void ApplyNoticeReply(const NoticeReply& reply, Service& service)
{
    if (!reply.ForThisProduct)
        return;
    // Empty pages keep the current ones, but text and notice page are always replaced, so an empty
    // text clears an earlier notice.
    if (!reply.HomePage.isEmpty())
        service.HomePage = reply.HomePage;
    if (!reply.ContactPage.isEmpty())
        service.ContactPage = reply.ContactPage;
    if (!reply.DevelopPage.isEmpty())
        service.DevelopPage = reply.DevelopPage;
    service.NoticeText = reply.NoticeText;
    service.NoticePage = reply.NoticePage;
}

}  // namespace online
