#pragma once
// The online-service settings: the pages the About window opens and the
// notice of the day. They start with built-in values; a notice reply may
// replace them for the rest of the run.
#include <QString>

namespace online {

// Built-in pages. The domain is a reserved example name until the project
// has a site of its own; a notice reply can point the buttons elsewhere.
inline constexpr char BuiltInHomePage[] = "https://veltrano.example/";
inline constexpr char BuiltInContactPage[] = "https://veltrano.example/contact";
inline constexpr char BuiltInDevelopPage[] = "https://veltrano.example/development";
inline constexpr char GpsUtilsPage[] = "https://veltrano.example/gps-utilities";

struct Service {
    QString HomePage = QString::fromLatin1(BuiltInHomePage);
    QString ContactPage = QString::fromLatin1(BuiltInContactPage);
    QString NoticeText;
    QString NoticePage;
    QString DevelopPage = QString::fromLatin1(BuiltInDevelopPage);
    // The day (ISO date) on which a notice was last handled.
    QString LastNoticeDay;
};

// The contact page with the product's query appended: "?" and the
// identifying pairs ("&" when the page already has a query).
QString ContactAddress(const Service& service);

}  // namespace online
