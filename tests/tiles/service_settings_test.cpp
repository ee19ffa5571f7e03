// The user's map sources in the settings file: written and read back whole
// (commas in credits, addresses and sub-domains included), read as a person
// writes them by hand, and which of them the program takes up.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtGlobal>

#include <vector>

#include "tiles/service_settings.h"

namespace tiles {
namespace {

// Builds one entry from literals. SetContent derives the service's Kind and Encoding from the
// single content value, which ExpectSame then compares field by field.
ServiceSetting Make(const char* name, ServiceContent content, const char* url, QStringList subdomains,
                    const char* attribution, bool enabled)
{
    ServiceSetting setting;
    setting.Service.Name = QString::fromUtf8(name);
    SetContent(setting.Service, content);
    setting.Service.UrlTemplate = QString::fromUtf8(url);
    setting.Service.Subdomains = std::move(subdomains);
    setting.Service.Attribution = QString::fromUtf8(attribution);
    setting.Enabled = enabled;
    return setting;
}

// One expectation per field, so a failure names the field that was lost rather than just the
// entry.
void ExpectSame(const ServiceSetting& read, const ServiceSetting& written)
{
    const TileService& a = read.Service;
    const TileService& b = written.Service;
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.Kind, b.Kind);
    EXPECT_EQ(a.Encoding, b.Encoding);
    EXPECT_EQ(a.UrlTemplate, b.UrlTemplate);
    EXPECT_EQ(a.Subdomains, b.Subdomains);
    EXPECT_EQ(a.Tms, b.Tms);
    EXPECT_EQ(a.TileSize, b.TileSize);
    EXPECT_EQ(a.MaxZoom, b.MaxZoom);
    EXPECT_EQ(a.Attribution, b.Attribution);
    EXPECT_EQ(read.Enabled, written.Enabled);
}

TEST(ServiceSettings, EveryFieldSurvivesTheFile)
{
    // Commas in names, credits and queries, quotes, ; and = in text, non-ASCII letters, and empty
    // sub-domain and credit lists. These are the values an INI file could split or quote wrongly.
    std::vector<ServiceSetting> services = {
        Make("osm, standard", ServiceContent::Imagery, "https://{s}.tile.example.org/{z}/{x}/{y}.png",
             {"a", "b", "c"}, "© OpenStreetMap contributors, ODbL", true),
        Make("one-subdomain", ServiceContent::Imagery, "http://{s}.example.net/{z}/{y}/{x}.jpg", {"t0"},
             "Tiles: \"Example\"; data = ours", false),
        Make("wms-like", ServiceContent::Imagery,
             "https://maps.example.org/tiles?layers=roads,rivers&z={z}&x={x}&y={y}", {}, "", true),
        Make("terrarium", ServiceContent::Terrarium, "https://elevation.example.org/{z}/{x}/{y}.png", {},
             "Mapzen, AWS Terrain Tiles", true),
        Make("rgb", ServiceContent::TerrainRgb, "https://rgb.example.org/{z}/{x}/{y}.pngraw", {"x", "y"},
             "Höhen © Beispiel", false),
    };
    // Values away from their defaults, so a writer that drops a field fails. 0 and 24 are the ends
    // of the zoom range that reading keeps.
    services[1].Service.Tms = true;
    services[2].Service.TileSize = 512;
    services[3].Service.MaxZoom = 0;
    services[4].Service.MaxZoom = 24;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veltrano.conf"));
    {
        QSettings settings(path, QSettings::IniFormat);
        // Other keys of the file are left alone.
        settings.setValue(QStringLiteral("TileCache/MaxMiB"), 300);
        WriteServiceSettings(settings, services);
    }
    // Read from the file itself, not from what the writer kept in memory.
    QSettings settings(path, QSettings::IniFormat);
    const std::vector<ServiceSetting> read = ReadServiceSettings(settings);
    ASSERT_EQ(read.size(), services.size());
    for (std::size_t i = 0; i < services.size(); ++i) {
        SCOPED_TRACE(services[i].Service.Name.toStdString());
        ExpectSame(read[i], services[i]);
    }
    EXPECT_EQ(settings.value(QStringLiteral("TileCache/MaxMiB")).toInt(), 300);

    // A shorter list replaces the longer one whole: nothing of the old
    // third service is left.
    services.erase(services.begin(), services.begin() + 3);
    WriteServiceSettings(settings, services);
    settings.sync();
    // Written and synced through one object, read back through a fresh one, so the check sees the
    // file itself.
    QSettings again(path, QSettings::IniFormat);
    const std::vector<ServiceSetting> shorter = ReadServiceSettings(again);
    ASSERT_EQ(shorter.size(), 2u);
    ExpectSame(shorter[0], services[0]);
    ExpectSame(shorter[1], services[1]);
    // Array entries are numbered from 1, so index 3 was the old third service. It must be gone,
    // not just beyond the new size.
    EXPECT_FALSE(again.contains(QStringLiteral("TileSources/3/Name")));
    again.clear();
}

TEST(ServiceSettings, ReadsTheFileAsAPersonWritesIt)
{
    // The README's form: lists and credits with commas, without quotes.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hand.conf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written by hand: unquoted lists and credits with commas, a mixed-case Kind, Encoding spelt
    // Terrain-RGB, and a third entry with only Name and Url.
    file.write(
        "[TileSources]\n"
        "size=3\n"
        "1\\Name=my-imagery\n"
        "1\\Kind=imagery\n"
        "1\\Url=https://{s}.tiles.example.org/{z}/{x}/{y}.png\n"
        "1\\Subdomains=a, b,c\n"
        "1\\TileSize=512\n"
        "1\\MaxZoom=30\n"
        "1\\Tms=true\n"
        "1\\Attribution=Imagery Example, contributors\n"
        "1\\Enabled=true\n"
        "2\\Name=my-elevation\n"
        "2\\Kind=Elevation\n"
        "2\\Url=https://elevation.example.org/{z}/{x}/{y}.png?bands=r,g,b\n"
        "2\\Encoding=Terrain-RGB\n"
        "2\\MaxZoom=15\n"
        "3\\Name=bare\n"
        "3\\Url=https://bare.example.org/{z}/{x}/{y}.png\n");
    file.close();
    QSettings settings(path, QSettings::IniFormat);
    const std::vector<ServiceSetting> read = ReadServiceSettings(settings);
    ASSERT_EQ(read.size(), 3u);

    // Spaces around the commas are dropped from each sub-domain.
    EXPECT_EQ(read[0].Service.Subdomains, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(read[0].Service.Attribution, QStringLiteral("Imagery Example, contributors"));
    EXPECT_EQ(read[0].Service.TileSize, 512);
    EXPECT_EQ(read[0].Service.MaxZoom, 24) << "kept to the highest zoom there is";
    EXPECT_TRUE(read[0].Service.Tms);
    EXPECT_TRUE(read[0].Enabled);

    // Elevation kind with Terrain-RGB encoding maps back to TerrainRgb content.
    EXPECT_EQ(ContentOf(read[1].Service), ServiceContent::TerrainRgb);
    EXPECT_EQ(read[1].Service.UrlTemplate,
              QStringLiteral("https://elevation.example.org/{z}/{x}/{y}.png?bands=r,g,b"));
    EXPECT_FALSE(read[1].Enabled) << "off unless Enabled says otherwise";

    // What is left out takes its default.
    EXPECT_EQ(ContentOf(read[2].Service), ServiceContent::Imagery);
    EXPECT_TRUE(read[2].Service.Subdomains.isEmpty());
    EXPECT_EQ(read[2].Service.TileSize, 256);
    EXPECT_EQ(read[2].Service.MaxZoom, 18);
    EXPECT_FALSE(read[2].Service.Tms);
    EXPECT_TRUE(read[2].Service.Attribution.isEmpty());
}

TEST(ServiceSettings, TemplatesAndServicesThatCannotBeUsed)
{
    // problem is a fragment of the message, so the wording around it can change without breaking
    // the test.
    struct Case {
        const char* url;
        const char* problem;  // text the message contains; empty when usable
    };
    const Case cases[] = {
        {"https://tiles.example.org/{z}/{x}/{y}.png", ""},
        {"HTTP://127.0.0.1:8080/{z}/{y}/{x}", ""},
        {"  https://{s}.example.org/{z}/{x}/{y}.png  ", ""},
        {"", "Enter the address"},
        {"tiles.example.org/{z}/{x}/{y}.png", "http:// or https://"},
        {"ftp://tiles.example.org/{z}/{x}/{y}.png", "http:// or https://"},
        {"file:///home/me/{z}/{x}/{y}.png", "http:// or https://"},
        {"https:///{z}/{x}/{y}.png", "names no server"},
        {"https://tiles.example.org/{z}/{x}.png", "it lacks {y}"},
        {"https://tiles.example.org/{x}/{y}.png", "it lacks {z}"},
        {"https://tiles.example.org/tile.png", "it lacks {z}, {x} and {y}."},
        {"https://tiles.example.org/{Z}/{X}/{Y}.png", "it lacks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const QString problem = TemplateProblem(QString::fromUtf8(c.url));
        if (*c.problem == '\0')
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        else
            EXPECT_TRUE(problem.contains(QString::fromUtf8(c.problem))) << problem.toStdString();
    }

    TileService service;
    service.Name = QStringLiteral("s");
    service.UrlTemplate = QStringLiteral("https://{s}.example.org/{z}/{x}/{y}.png");
    // {s} with no sub-domains cannot be filled, and one sub-domain is enough to make the service
    // usable.
    EXPECT_TRUE(ServiceProblem(service).contains(QLatin1String("sub-domains")));
    service.Subdomains = {QStringLiteral("a")};
    EXPECT_TRUE(ServiceProblem(service).isEmpty());
    service.TileSize = 300;
    EXPECT_TRUE(ServiceProblem(service).contains(QLatin1String("256 or 512")));
    service.TileSize = 512;
    // A name of only spaces counts as no name.
    service.Name = QStringLiteral("  ");
    EXPECT_TRUE(ServiceProblem(service).contains(QLatin1String("name")));
}

// The program's own settings file in a folder of the test's.
class ConfiguredSources : public testing::Test {
protected:
    // Points user-scope native settings at the test's folder. Organisation and application name
    // then pick the file that a default QSettings and ConfiguredServices use. The variables are
    // unset so only the file's entries count at first.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QCoreApplication::setOrganizationName(QStringLiteral("Veltrano"));
        QCoreApplication::setApplicationName(QStringLiteral("Veltrano"));
        qunsetenv("VELTRANO_IMAGERY_URL");
        qunsetenv("VELTRANO_ELEVATION_URL");
    }
    // Unset again because the test sets them, and they would otherwise leak into later tests in
    // the process.
    void TearDown() override
    {
        qunsetenv("VELTRANO_IMAGERY_URL");
        qunsetenv("VELTRANO_ELEVATION_URL");
    }
    QTemporaryDir dir;
};

// Of four entries, "off" is switched off and "broken" lacks {y}, so two remain, in file order.
TEST_F(ConfiguredSources, OnlyThoseSwitchedOnAndUsableThenTheEnvironments)
{
    {
        QSettings settings;
        WriteServiceSettings(settings, {Make("off", ServiceContent::Imagery,
                                             "https://off.example.org/{z}/{x}/{y}.png", {}, "Off", false),
                                        Make("my tiles/2", ServiceContent::Imagery,
                                             "http://127.0.0.1:9/{z}/{x}/{y}.png", {}, "Mine", true),
                                        Make("broken", ServiceContent::Imagery,
                                             "http://127.0.0.1:9/{z}/{x}.png", {}, "", true),
                                        Make("relief", ServiceContent::TerrainRgb,
                                             "http://127.0.0.1:9/e/{z}/{x}/{y}.png", {}, "R", true)});
    }
    std::vector<TileService> services = ConfiguredServices();
    ASSERT_EQ(services.size(), 2u);
    // The name becomes a folder name.
    EXPECT_EQ(services[0].Name, QStringLiteral("my_tiles_2"));
    EXPECT_EQ(services[0].Attribution, QStringLiteral("Mine"));
    EXPECT_EQ(services[1].Name, QStringLiteral("relief"));
    EXPECT_EQ(services[1].Kind, ServiceKind::Elevation);
    EXPECT_EQ(services[1].Encoding, HeightEncoding::TerrainRgb);

    // The environment's imagery address comes after the configured services as env-imagery. The
    // ftp elevation address fails the http rule, so only three services result.
    qputenv("VELTRANO_IMAGERY_URL", "http://127.0.0.1:9/env/{z}/{x}/{y}.jpg");
    qputenv("VELTRANO_ELEVATION_URL", "ftp://127.0.0.1/{z}/{x}/{y}.png");
    services = ConfiguredServices();
    ASSERT_EQ(services.size(), 3u) << "the elevation address is no http address";
    EXPECT_EQ(services[2].Name, QStringLiteral("env-imagery"));
    EXPECT_EQ(services[2].UrlTemplate, QStringLiteral("http://127.0.0.1:9/env/{z}/{x}/{y}.jpg"));
}

}  // namespace
}  // namespace tiles
