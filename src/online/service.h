#pragma once
// The online-service settings: the pages the About window opens and the
// notice of the day. A notice reply may set them for the rest of the run.
#include <QString>

namespace online {

// The project has no site of its own, so no page is built in: an address is
// empty until a notice reply gives one, and the About window hides the
// button of an empty address rather than send the user to an invented site.
struct Service {
    QString HomePage;
    QString ContactPage;
    QString NoticeText;
    QString NoticePage;
    QString DevelopPage;
    // The day (ISO date) on which a notice was last handled.
    QString LastNoticeDay;
};

// The contact page with the product's query appended: "?" and the
// identifying pairs ("&" when the page already has a query); empty while
// there is no contact page.
QString ContactAddress(const Service& service);

}  // namespace online
