/*
 * Fetches a small reply from the configured notice service and acts on it. Start builds the
 * request and wires the reply's signals, ReadSome gathers the body under a size cap, and the
 * deadline timer aborts a slow request. Every ending passes through RequestDone, which calls
 * HandleReply only for a complete status-200 body. Stop disconnects before aborting, so a stopped
 * request never reaches RequestDone or Finished.
 */
#include "online/notice_check.h"

#include "online/notice_reply.h"
#include "online/product.h"
#include "ui/message_box.h"
#include "ui/program.h"
#include "ui/web_page.h"

#include <QDate>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QUrl>
#include <QWidget>

namespace online {
namespace {

// Only absolute http or https addresses with a host pass; a relative path or file address gives no
// request.
bool IsHttpAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

}  // namespace

QString NoticeServiceAddress()
{
    const QString fromEnvironment = qEnvironmentVariable(ServiceAddressVariable).trimmed();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QSettings().value(QLatin1String(ServiceAddressKey)).toString().trimmed();
}

NoticeCheck::NoticeCheck(Service& service, QWidget* owner) : service_(service), owner_(owner)
{
    deadline_.setSingleShot(true);
    // Aborting makes the reply emit finished, so a timeout ends in RequestDone like any other
    // failure.
    connect(&deadline_, &QTimer::timeout, this, [this] {
        if (reply_)
            reply_->abort();
    });
}

NoticeCheck::~NoticeCheck()
{
    Stop();
}

bool NoticeCheck::Start()
{
    if (reply_)
        return false;
    QUrl url(NoticeServiceAddress(), QUrl::StrictMode);
    if (!IsHttpAddress(url))
        return false;
    service_.LastNoticeDay = QSettings().value(QLatin1String(LastNoticeDayKey)).toString();

    const QString query = url.query(QUrl::FullyEncoded);
    // The product query is added after any query the address already has: "x=1" becomes "x=1&"
    // followed by it.
    url.setQuery(query.isEmpty() ? ProductQuery() : query + QChar('&') + ProductQuery(), QUrl::StrictMode);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent());
    // On Linux this follows http_proxy, https_proxy and no_proxy.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    if (!network_)
        network_ = std::make_unique<QNetworkAccessManager>();
    body_.clear();
    tooLarge_ = false;
    reply_ = network_->get(request);
    connect(reply_, &QNetworkReply::readyRead, this, &NoticeCheck::ReadSome);
    // A declared length over the cap stops the transfer before the body arrives; a missing or
    // wrong header is caught by ReadSome.
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > MaxReplySize) {
            tooLarge_ = true;
            reply_->abort();
        }
    });
    connect(reply_, &QNetworkReply::finished, this, &NoticeCheck::RequestDone);
    deadline_.start(TimeoutMs);
    return true;
}

void NoticeCheck::Stop()
{
    deadline_.stop();
    if (!reply_)
        return;
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    // Disconnecting first keeps the abort's finished signal away from RequestDone, so Finished is
    // not called.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void NoticeCheck::ReadSome()
{
    if (tooLarge_)
        return;
    // Asks for at most one byte past the cap: with 65000 bytes held it reads up to 537, so only a
    // body over 65536 bytes is too large.
    body_ += reply_->read(MaxReplySize + 1 - body_.size());
    if (body_.size() > MaxReplySize) {
        tooLarge_ = true;
        body_.clear();
        reply_->abort();
    }
}

void NoticeCheck::RequestDone()
{
    deadline_.stop();
    // Drains the bytes that came with the final signal while reply_ still points at the reply.
    ReadSome();
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok =
        !tooLarge_ && reply->error() == QNetworkReply::NoError && status == 200 && !body_.isEmpty();
    // deleteLater, since this runs inside the reply's own signal.
    reply->deleteLater();
    const QByteArray text = ok ? body_ : QByteArray();
    body_.clear();
    if (ok)
        HandleReply(text);
    if (Finished)
        Finished();
}

void NoticeCheck::HandleReply(const QByteArray& text)
{
    const NoticeReply reply = ParseNoticeReply(text);
    // A reply meant for another product is no answer at all: it must not use
    // up the day's notice either.
    if (!reply.ForThisProduct)
        return;
    ApplyNoticeReply(reply, service_);

    const QString today = QDate::currentDate().toString(Qt::ISODate);
    if (today == service_.LastNoticeDay)
        return;
    // Stored before the notice shows: a crash while it is open must not
    // bring it back the same day.
    service_.LastNoticeDay = today;
    QSettings settings;
    settings.setValue(QLatin1String(LastNoticeDayKey), today);
    settings.sync();
    if (!service_.NoticeText.isEmpty())
        ui::ShowMessageBox(owner_, QString::fromUtf8(ui::ApplicationTitle), service_.NoticeText,
                           QMessageBox::Ok, QMessageBox::Information, QString());
    if (!service_.NoticePage.isEmpty())
        ui::OpenWebPage(service_.NoticePage);
}

}  // namespace online
