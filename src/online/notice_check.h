#pragma once
// Once per start the program may ask a notice service for a small reply
// (see notice_reply.h) that can replace the About window's pages and carry a
// notice shown at most once a day. Nobody is asked unless an address is set:
// the environment variable VELTRANO_NOTICE_URL, else the setting
// "Notice/ServiceAddress". The request goes through the desktop's proxy
// settings; the reply is kept in memory. Nothing waits for it, and any
// failure shows nothing.
#include "online/service.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QWidget;

namespace online {

inline constexpr char ServiceAddressVariable[] = "VELTRANO_NOTICE_URL";
inline constexpr char ServiceAddressKey[] = "Notice/ServiceAddress";
inline constexpr char LastNoticeDayKey[] = "Notice/LastNoticeDay";

// Longest reply taken; a longer one is abandoned.
inline constexpr qint64 MaxReplySize = 64 * 1024;
// Time allowed for the whole request.
inline constexpr int RequestTimeoutMs = 20000;

// The service address from the environment or the settings; empty when
// neither names one.
QString NoticeServiceAddress();

class NoticeCheck : public QObject {
public:
    // Notices are shown over `owner`; `service` receives the reply's pages.
    NoticeCheck(Service& service, QWidget* owner);
    ~NoticeCheck() override;
    NoticeCheck(const NoticeCheck&) = delete;
    NoticeCheck& operator=(const NoticeCheck&) = delete;

    // Reads the day of the last notice and sends the request. False, with
    // nothing contacted, when no http or https service address is set.
    bool Start();
    // Abandons a request under way; nothing is shown afterwards.
    void Stop();
    bool Running() const { return reply_ != nullptr; }

    // Time allowed for the request (tests shorten it).
    int TimeoutMs = RequestTimeoutMs;
    // Called once the request has ended and its reply, if any, is handled;
    // not called after Stop.
    std::function<void()> Finished;

private:
    void ReadSome();
    void RequestDone();
    void HandleReply(const QByteArray& text);

    Service& service_;
    QPointer<QWidget> owner_;
    std::unique_ptr<QNetworkAccessManager> network_;
    QNetworkReply* reply_ = nullptr;
    QByteArray body_;
    bool tooLarge_ = false;
    QTimer deadline_;
};

}  // namespace online
