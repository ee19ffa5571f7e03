/*
 * Reads and writes the list of online tile services kept as an array in QSettings, checks whether
 * a service can be used, and builds the list the tile engine actually uses. ReadServiceSettings
 * and WriteServiceSettings round-trip every entry, switched on or not. ConfiguredServices reads
 * that list and keeps only the enabled entries. It makes each name folder-safe, drops services
 * that fail ServiceProblem with a note on standard error, and then appends services for the two
 * environment variables. ContentOf, SetContent and ContentName map a service's kind and height
 * encoding to the single choice a user picks from. ConfiguredCacheCapBytes turns the stored cap in
 * MiB into bytes.
 */
#include "tiles/service_settings.h"

#include <QStringList>
#include <QVariant>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <string>

namespace tiles {
namespace {

// A text value. One a person wrote with commas and without quotes reads as
// a list: it is joined back with `separator`.
QString TextValue(const QVariant& value, const QString& separator)
{
    // In an INI file, QSettings reads an unquoted value with commas as a string list. Joining the
    // pieces back gives one text again.
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(separator);
    return value.toString();
}

// A list written as "a,b,c", quoted or not.
QStringList ListValue(const QVariant& value)
{
    // Accepts both forms: a list that QSettings already split, or one quoted text split on commas
    // here.
    const QStringList pieces = value.metaType().id() == QMetaType::QStringList
                                   ? value.toStringList()
                                   : value.toString().split(QLatin1Char(','));
    QStringList items;
    // Trims each piece and drops empty ones, so " a, ,b " gives "a" and "b".
    for (const QString& piece : pieces)
        if (const QString item = piece.trimmed(); !item.isEmpty())
            items.push_back(item);
    return items;
}

// A folder name made of the service's name: letters, digits, '-' and '_'.
QString SafeName(const QString& name)
{
    QString safe;
    for (const QChar ch : name)
        safe += (ch.isLetterOrNumber() && ch.unicode() < 128) || ch == u'-' || ch == u'_' ? ch : QChar(u'_');
    return safe;
}

bool IsUsable(const TileService& service)
{
    const QString problem = ServiceProblem(service);
    if (problem.isEmpty())
        return true;
    std::fprintf(stderr, "Tile source \"%s\" is left out: %s\n", qPrintable(service.Name),
                 qPrintable(problem));
    return false;
}

bool IsKind(const QString& text, const char* name)
{
    // Compares the whole text without regard to case, so "Elevation" matches "elevation" but
    // "elevations" does not.
    return text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

}  // namespace

ServiceContent ContentOf(const TileService& service)
{
    // The encoding counts only for elevation; an imagery service reads as Imagery whatever its
    // Encoding holds.
    if (service.Kind == ServiceKind::Imagery)
        return ServiceContent::Imagery;
    return service.Encoding == HeightEncoding::TerrainRgb ? ServiceContent::TerrainRgb
                                                          : ServiceContent::Terrarium;
}

void SetContent(TileService& service, ServiceContent content)
{
    // Choosing Imagery also sets the encoding to Terrarium, which matches the default
    // ReadServiceSettings gives an entry stored without an Encoding.
    service.Kind = content == ServiceContent::Imagery ? ServiceKind::Imagery : ServiceKind::Elevation;
    service.Encoding =
        content == ServiceContent::TerrainRgb ? HeightEncoding::TerrainRgb : HeightEncoding::Terrarium;
}

QString ContentName(ServiceContent content)
{
    switch (content) {
        case ServiceContent::Imagery:
            return QStringLiteral("Imagery");
        case ServiceContent::Terrarium:
            return QStringLiteral("Elevation (Terrarium)");
        case ServiceContent::TerrainRgb:
            return QStringLiteral("Elevation (Terrain-RGB)");
    }
    // Reached only for a value outside the three enumerators, which gives an empty name.
    return {};
}

std::vector<ServiceSetting> ReadServiceSettings(QSettings& settings)
{
    std::vector<ServiceSetting> services;
    const int count = settings.beginReadArray(QLatin1String(ServicesSettingsKey));
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        ServiceSetting entry;
        TileService& service = entry.Service;
        // Each missing key falls back to a default: not enabled, imagery, no TMS, 256-pixel tiles,
        // zoom 18 and Terrarium.
        entry.Enabled = settings.value(QStringLiteral("Enabled"), false).toBool();
        // The name and attribution are joined with a comma and a space. The address is joined with
        // a bare comma, so it keeps the commas it had between pieces.
        service.Name = TextValue(settings.value(QStringLiteral("Name")), QStringLiteral(", "));
        service.Kind = IsKind(settings.value(QStringLiteral("Kind")).toString(), "elevation")
                           ? ServiceKind::Elevation
                           : ServiceKind::Imagery;
        service.UrlTemplate = TextValue(settings.value(QStringLiteral("Url")), QStringLiteral(","));
        service.Subdomains = ListValue(settings.value(QStringLiteral("Subdomains")));
        service.Tms = settings.value(QStringLiteral("Tms"), false).toBool();
        // The tile size is not checked here; ServiceProblem rejects sizes other than 256 and 512
        // later.
        service.TileSize = settings.value(QStringLiteral("TileSize"), 256).toInt();
        // A stored zoom is pinned into 0..24, so 30 reads as 24 and -1 as 0.
        service.MaxZoom = std::clamp(settings.value(QStringLiteral("MaxZoom"), 18).toInt(), 0, 24);
        service.Encoding = IsKind(settings.value(QStringLiteral("Encoding")).toString(), "terrain-rgb")
                               ? HeightEncoding::TerrainRgb
                               : HeightEncoding::Terrarium;
        service.Attribution = TextValue(settings.value(QStringLiteral("Attribution")), QStringLiteral(", "));
        services.push_back(std::move(entry));
    }
    settings.endArray();
    return services;
}

void WriteServiceSettings(QSettings& settings, const std::vector<ServiceSetting>& services)
{
    // Clears the old array first, so entries from a longer earlier list do not linger past the new
    // count.
    settings.remove(QLatin1String(ServicesSettingsKey));
    settings.beginWriteArray(QLatin1String(ServicesSettingsKey), static_cast<int>(services.size()));
    for (int i = 0; i < static_cast<int>(services.size()); ++i) {
        settings.setArrayIndex(i);
        const TileService& service = services[i].Service;
        const bool elevation = service.Kind == ServiceKind::Elevation;
        settings.setValue(QStringLiteral("Name"), service.Name);
        settings.setValue(QStringLiteral("Kind"),
                          elevation ? QStringLiteral("elevation") : QStringLiteral("imagery"));
        settings.setValue(QStringLiteral("Url"), service.UrlTemplate);
        // One text, so that the file reads "a,b,c" as the README shows.
        settings.setValue(QStringLiteral("Subdomains"), service.Subdomains.join(QLatin1Char(',')));
        settings.setValue(QStringLiteral("Tms"), service.Tms);
        settings.setValue(QStringLiteral("TileSize"), service.TileSize);
        settings.setValue(QStringLiteral("MaxZoom"), service.MaxZoom);
        // The encoding is written only for elevation services. An imagery entry reads back with
        // the default, which matches what SetContent gives it.
        if (elevation)
            settings.setValue(QStringLiteral("Encoding"), service.Encoding == HeightEncoding::TerrainRgb
                                                              ? QStringLiteral("terrain-rgb")
                                                              : QStringLiteral("terrarium"));
        settings.setValue(QStringLiteral("Attribution"), service.Attribution);
        settings.setValue(QStringLiteral("Enabled"), services[i].Enabled);
    }
    settings.endArray();
}

QString TemplateProblem(const QString& urlTemplate)
{
    const QString url = urlTemplate.trimmed();
    if (url.isEmpty())
        return QStringLiteral("Enter the address of the service's tiles.");
    qsizetype rest = 0;
    for (const char* scheme : {"http://", "https://"})
        if (url.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            rest = static_cast<qsizetype>(std::char_traits<char>::length(scheme));
    if (rest == 0)
        return QStringLiteral("The address must begin with http:// or https://.");
    if (url.size() == rest || url[rest] == u'/')
        return QStringLiteral("The address names no server after %1.").arg(url.left(rest));
    QStringList missing;
    for (const char* placeholder : {"{z}", "{x}", "{y}"})
        if (!url.contains(QLatin1String(placeholder)))
            missing.push_back(QLatin1String(placeholder));
    if (!missing.isEmpty()) {
        // Lists the missing placeholders in order. One missing gives "{y}", two give "{x} and
        // {y}", and all three give "{z}, {x} and {y}".
        const QString last = missing.takeLast();
        const QString lacking =
            missing.isEmpty() ? last : missing.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
        return QStringLiteral("The address must contain {z}, {x} and {y}; it lacks %1.").arg(lacking);
    }
    return {};
}

QString ServiceProblem(const TileService& service)
{
    if (service.Name.trimmed().isEmpty())
        return QStringLiteral("The service needs a name.");
    if (QString problem = TemplateProblem(service.UrlTemplate); !problem.isEmpty())
        return problem;
    // Uses the untrimmed template, which holds the same "{s}" as the trimmed one.
    if (service.UrlTemplate.contains(QLatin1String("{s}")) && service.Subdomains.isEmpty())
        return QStringLiteral("The address contains {s}: list the sub-domains that replace it.");
    if (service.TileSize != 256 && service.TileSize != 512)
        return QStringLiteral("The tiles must be 256 or 512 pixels wide.");
    return {};
}

std::vector<TileService> ConfiguredServices()
{
    std::vector<TileService> services;
    QSettings settings;
    // Only enabled entries are checked, so a broken entry that is switched off is never reported.
    for (ServiceSetting& entry : ReadServiceSettings(settings)) {
        if (!entry.Enabled)
            continue;
        // The name is made folder-safe before the check, so a name that is empty from the start is
        // still rejected.
        entry.Service.Name = SafeName(entry.Service.Name);
        if (IsUsable(entry.Service))
            services.push_back(std::move(entry.Service));
    }

    const QString imagery = qEnvironmentVariable("VELTRANO_IMAGERY_URL");
    if (!imagery.isEmpty()) {
        TileService service;
        service.Name = QStringLiteral("env-imagery");
        service.UrlTemplate = imagery;
        // The environment services get sub-domains a, b and c, so a template with {s} passes the
        // check. The other fields keep TileService's defaults.
        service.Subdomains = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        if (IsUsable(service))
            services.push_back(service);
    }
    const QString elevation = qEnvironmentVariable("VELTRANO_ELEVATION_URL");
    if (!elevation.isEmpty()) {
        TileService service;
        service.Name = QStringLiteral("env-elevation");
        service.Kind = ServiceKind::Elevation;
        service.UrlTemplate = elevation;
        service.Subdomains = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        service.MaxZoom = 15;
        if (IsUsable(service))
            services.push_back(service);
    }
    return services;
}

long long ConfiguredCacheCapBytes()
{
    const QSettings settings;
    const long long mib = settings.value(QLatin1String(CacheCapSettingsKey), DefaultCacheCapMiB).toLongLong();
    // A setting below 1, or one that is not a number (toLongLong gives 0), becomes 1 MiB. The
    // default of 2048 MiB gives 2147483648 bytes.
    return std::max(1LL, mib) * 1024 * 1024;
}

}  // namespace tiles
