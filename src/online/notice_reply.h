#pragma once
// The notice service's reply: a small INI text in UTF-8.
//
//   [Product]
//   Id=Veltrano
//   [Notice]
//   HomePage=https://...      replaces the About window's home page
//   ContactPage=https://...   replaces its contact page
//   DevelopPage=https://...   replaces its development page
//   Text=...                  notice shown to the user once a day
//   Page=https://...          page opened with the notice
//
// Section and key names are matched without regard to case; values are
// trimmed; the first of repeated keys counts; lines starting with ";" or "#"
// are comments.
#include <QByteArray>
#include <QString>

namespace online {

struct Service;

struct NoticeReply {
    // The product section names this program; otherwise nothing is taken.
    bool ForThisProduct = false;
    // Addresses that failed AcceptedAddress are empty here.
    QString HomePage;
    QString ContactPage;
    QString DevelopPage;
    QString NoticeText;
    QString NoticePage;
};

NoticeReply ParseNoticeReply(const QByteArray& text);

// The value when it is an http, https or mailto address without a double
// quote; otherwise empty.
QString AcceptedAddress(const QString& value);

// Takes what a reply for this product carries: the three pages when given,
// the notice text and page always (empty ones included).
void ApplyNoticeReply(const NoticeReply& reply, Service& service);

}  // namespace online
