#include "tiles/tile_service.h"

#include <QSettings>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>

namespace tiles {
namespace {

bool IsUsable(const TileService& service)
{
    const QString& url = service.UrlTemplate;
    const bool placeholders = url.contains(QLatin1String("{x}")) && url.contains(QLatin1String("{y}")) &&
                              url.contains(QLatin1String("{z}"));
    const bool sizeOk = service.TileSize == 256 || service.TileSize == 512;
    if (placeholders && sizeOk && !service.Name.isEmpty())
        return true;
    std::fprintf(
        stderr, "Tile source \"%s\" is left out: %s\n", qPrintable(service.Name),
        placeholders ? "its tiles must be 256 or 512 pixels wide" : "its address lacks {x}, {y} or {z}");
    return false;
}

// A folder name made of the service's name: letters, digits, '-' and '_'.
QString SafeName(const QString& name)
{
    QString safe;
    for (const QChar ch : name)
        safe += (ch.isLetterOrNumber() && ch.unicode() < 128) || ch == u'-' || ch == u'_' ? ch : QChar(u'_');
    return safe;
}

}  // namespace

double TerrariumHeight(int r, int g, int b)
{
    return r * 256.0 + g + b / 256.0 - 32768.0;
}

double TerrainRgbHeight(int r, int g, int b)
{
    return -10000.0 + (r * 65536.0 + g * 256.0 + b) * 0.1;
}

double DecodeHeight(HeightEncoding encoding, int r, int g, int b)
{
    return encoding == HeightEncoding::Terrarium ? TerrariumHeight(r, g, b) : TerrainRgbHeight(r, g, b);
}

std::vector<TileService> ConfiguredServices()
{
    std::vector<TileService> services;
    QSettings settings;
    const int count = settings.beginReadArray(QLatin1String(ServicesSettingsKey));
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        if (!settings.value(QStringLiteral("Enabled"), false).toBool())
            continue;
        TileService service;
        service.Name = SafeName(settings.value(QStringLiteral("Name")).toString());
        const QString kind = settings.value(QStringLiteral("Kind"), QStringLiteral("imagery")).toString();
        service.Kind = kind.compare(QLatin1String("elevation"), Qt::CaseInsensitive) == 0
                           ? ServiceKind::Elevation
                           : ServiceKind::Imagery;
        service.UrlTemplate = settings.value(QStringLiteral("Url")).toString();
        const QString subdomains = settings.value(QStringLiteral("Subdomains")).toString();
        if (!subdomains.isEmpty())
            service.Subdomains = subdomains.split(QLatin1Char(','), Qt::SkipEmptyParts);
        service.Tms = settings.value(QStringLiteral("Tms"), false).toBool();
        service.TileSize = settings.value(QStringLiteral("TileSize"), 256).toInt();
        service.MaxZoom = std::clamp(settings.value(QStringLiteral("MaxZoom"), 18).toInt(), 0, 24);
        const QString encoding = settings.value(QStringLiteral("Encoding")).toString();
        service.Encoding = encoding.compare(QLatin1String("terrain-rgb"), Qt::CaseInsensitive) == 0
                               ? HeightEncoding::TerrainRgb
                               : HeightEncoding::Terrarium;
        if (IsUsable(service))
            services.push_back(service);
    }
    settings.endArray();

    const QString imagery = qEnvironmentVariable("VELTRANO_IMAGERY_URL");
    if (!imagery.isEmpty()) {
        TileService service;
        service.Name = QStringLiteral("env-imagery");
        service.UrlTemplate = imagery;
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
    return std::max(1LL, mib) * 1024 * 1024;
}

}  // namespace tiles
