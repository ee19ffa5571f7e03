// The installed file types, read through the desktop's MIME database (the
// install's package and the system's): every extension the open-file window
// reads by is a type the menu entry and the AppStream description claim, and
// every claimed type is known to the database.
#include "formats/format_table.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSet>

namespace {

QString ReadText(const char* path)
{
    QFile file(QString::fromUtf8(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return QString::fromUtf8(file.readAll());
}

QSet<QString> DesktopEntryTypes()
{
    const QRegularExpression line(QStringLiteral("(?m)^MimeType=(.*)$"));
    const QString types = line.match(ReadText(DESKTOP_FILE)).captured(1);
    const QStringList list = types.split(u';', Qt::SkipEmptyParts);
    return {list.begin(), list.end()};
}

QSet<QString> MetainfoTypes()
{
    QSet<QString> types;
    const QRegularExpression element(QStringLiteral("<mediatype>([^<]+)</mediatype>"));
    for (const auto& match : element.globalMatch(ReadText(METAINFO_FILE)))
        types.insert(match.captured(1));
    return types;
}

// The extensions of the window's "all formats" entry: ".kmz", ".gpx", ...
QStringList ReadableExtensions()
{
    const std::string_view mask = formats::FileFormats().front().Mask;
    QStringList extensions;
    for (const QString& pattern : QString::fromUtf8(mask.data(), mask.size()).split(u';'))
        extensions.append(pattern.trimmed().mid(1));
    return extensions;
}

TEST(DesktopMimeTypes, EveryReadableExtensionIsClaimed)
{
    const QSet<QString> claimed = DesktopEntryTypes();
    ASSERT_FALSE(claimed.isEmpty());
    QMimeDatabase database;
    const QStringList extensions = ReadableExtensions();
    ASSERT_TRUE(extensions.contains(".gpx") && extensions.contains(".storage"));
    for (const QString& extension : extensions) {
        const QMimeType type =
            database.mimeTypeForFile("some file" + extension, QMimeDatabase::MatchExtension);
        SCOPED_TRACE((extension + " -> " + type.name()).toStdString());
        if (extension == ".asc") {
            // Armoured PGP owns ".asc"; iGO files are opened from the window,
            // never claimed for every ".asc" on the machine.
            EXPECT_FALSE(claimed.contains(type.name()));
            continue;
        }
        EXPECT_TRUE(claimed.contains(type.name()));
    }
}

TEST(DesktopMimeTypes, CommonTypesAreReusedAndClaimsAgree)
{
    const QSet<QString> claimed = DesktopEntryTypes();
    EXPECT_EQ(claimed, MetainfoTypes());
    QMimeDatabase database;
    const struct {
        const char* file;
        const char* type;
    } common[] = {
        {"a.gpx", "application/gpx+xml"},
        {"a.kml", "application/vnd.google-earth.kml+xml"},
        {"a.kmz", "application/vnd.google-earth.kmz"},
        {"a.csv", "text/csv"},
    };
    for (const auto& c : common)
        EXPECT_EQ(database.mimeTypeForFile(c.file, QMimeDatabase::MatchExtension).name(), c.type) << c.file;
    // A claimed type that no database defines would never match a file.
    for (const QString& name : claimed)
        EXPECT_TRUE(database.mimeTypeForName(name).isValid()) << name.toStdString();
}

}  // namespace
