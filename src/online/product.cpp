/*
 * Builds the program's identification texts from the three constants of product.h: the About
 * window's version line, the contact address's query and the notice request's user agent.
 */
#include "online/product.h"

#include <QUrlQuery>

namespace online {

QString VersionText()
{
    return QStringLiteral("version %1 (build %2)")
        .arg(QLatin1String(ProductVersion), QLatin1String(ProductBuild));
}

QString ProductQuery()
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("product"), QString::fromLatin1(ProductId));
    query.addQueryItem(QStringLiteral("version"), QString::fromLatin1(ProductVersion));
    query.addQueryItem(QStringLiteral("build"), QString::fromLatin1(ProductBuild));
    // FullyEncoded percent-encodes any character a query value may not hold as it is.
    return query.toString(QUrl::FullyEncoded);
}

QString UserAgent()
{
    return QStringLiteral("%1/%2 (build %3; Linux)")
        .arg(QLatin1String(ProductId), QLatin1String(ProductVersion), QLatin1String(ProductBuild));
}

}  // namespace online
