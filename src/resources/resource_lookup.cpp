#include "resources/resource_lookup.h"

#include <QFile>
#include <QString>

namespace resources {
namespace {

// Resources are stored under upper-case names, so one upper-casing of the
// asked name makes the lookup case-insensitive.
QString PathOf(std::string_view name)
{
    return QStringLiteral(":/veltrano/") +
           QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toUpper();
}

}  // namespace

QByteArray FindResource(std::string_view name)
{
    QFile file(PathOf(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool HasResource(std::string_view name)
{
    QFile file(PathOf(name));
    return file.exists() && file.size() > 0;
}

}  // namespace resources
