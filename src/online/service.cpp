/*
 * Appends the product's identifying query to the contact page, choosing "&" or "?" by whether the
 * page already holds a "?".
 */
#include "online/service.h"

#include "online/product.h"

namespace online {

QString ContactAddress(const Service& service)
{
    if (service.ContactPage.isEmpty())
        return {};
    const QChar joint = service.ContactPage.contains(QChar('?')) ? QChar('&') : QChar('?');
    return service.ContactPage + joint + ProductQuery();
}

}  // namespace online
