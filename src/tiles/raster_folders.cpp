/*
 * Scans the user's raster folders for files that GDAL may read, examines each file again only when
 * its size or modification time changes, and keeps the usable ones sorted finest first. Refresh
 * compares each folder's modification time with the one from the last look and rescans only on a
 * change; RescanLocked reuses earlier results for unchanged files and reports each newly found
 * problem. Usable, Skipped and ReportFailure work on the same state under one mutex.
 */
#include "tiles/raster_folders.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "tiles/srtm_files.h"

namespace tiles {
namespace {

// Files with these endings are never examined on their own, in either kind of folder.
constexpr std::array<const char*, 16> CompanionSuffixes{".aux.xml", ".aux",   ".ovr", ".rrd", ".msk", ".tfw",
                                                        ".tifw",    ".tiffw", ".wld", ".jgw", ".pgw", ".j2w",
                                                        ".prj",     ".hdr",   ".xml", ".md5"};

constexpr std::array<const char*, 14> RasterSuffixes{".tif", ".tiff", ".vrt",  ".mbtiles", ".jp2",
                                                     ".j2k", ".img",  ".asc",  ".dem",     ".bil",
                                                     ".flt", ".nc",   ".gpkg", ".dt2"};

bool EndsWithAny(const QString& name, const auto& suffixes)
{
    return std::any_of(suffixes.begin(), suffixes.end(), [&](const char* suffix) {
        return name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
    });
}

QString KindName(RasterKind kind)
{
    return kind == RasterKind::Imagery ? QStringLiteral("Imagery") : QStringLiteral("Elevation");
}

// Whether a file of a folder is for GDAL to read.
bool IsCandidate(const QFileInfo& file, RasterKind kind)
{
    // In the imagery folder every other file is tried; in the elevation folder SRTM height files
    // are left out, and only names that IsElevationRasterFile accepts are examined.
    if (IsRasterCompanion(file))
        return false;
    if (kind == RasterKind::Imagery)
        return true;
    return !ParseSrtmName(file.fileName()) && IsElevationRasterFile(file);
}

}  // namespace

bool IsRasterCompanion(const QFileInfo& file)
{
    return EndsWithAny(file.fileName(), CompanionSuffixes);
}

bool IsElevationRasterFile(const QFileInfo& file)
{
    const QString name = file.fileName();
    if (ParseSrtmName(name))
        return false;
    // Companions count as GDAL's files here; IsCandidate excludes them before asking. Only regular
    // files with no known ending are passed to GDAL's identification.
    return IsRasterCompanion(file) || EndsWithAny(name, RasterSuffixes) ||
           (file.isFile() && GdalIdentifies(file.filePath()));
}

RasterFolders::RasterFolders(std::vector<RasterFolder> folders, Reporter report)
    : folders_(std::move(folders)), report_(std::move(report))
{
}

void RasterFolders::Refresh()
{
    std::lock_guard lock(mutex_);
    std::vector<QDateTime> modified;
    for (const RasterFolder& folder : folders_) {
        const QFileInfo info(folder.Path);
        modified.push_back(info.exists() ? info.lastModified() : QDateTime());
    }
    // A missing folder records an invalid time, so its appearing or vanishing counts as a change;
    // the first call always scans.
    if (looked_ && modified == modified_)
        return;
    looked_ = true;
    modified_ = std::move(modified);
    RescanLocked();
}

void RasterFolders::RescanLocked()
{
    std::map<QString, Seen> now;
    for (const RasterFolder& folder : folders_) {
        const QFileInfoList all =
            QDir(folder.Path).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& info : all) {
            if (!IsCandidate(info, folder.Kind))
                continue;
            const QString path = info.filePath();
            auto before = seen_.find(path);
            // An unchanged size and time reuse the earlier RasterFile, with its open datasets and
            // any skip reason, so a skipped file is not reported again.
            if (before != seen_.end() && before->second.Size == info.size() &&
                before->second.Modified == info.lastModified()) {
                now[path] = std::move(before->second);
                continue;
            }
            Seen seen;
            seen.Size = info.size();
            seen.Modified = info.lastModified();
            auto examined = ExamineRaster(path, folder.Kind);
            if (auto* raster = std::get_if<RasterInfo>(&examined))
                seen.File = std::make_shared<const RasterFile>(std::move(*raster));
            else
                seen.Reason = std::get<QString>(examined);
            // Only newly examined files get here, so each problem is reported once for each change
            // of the file.
            if (!seen.Reason.isEmpty())
                Report(path, folder.Kind, seen.Reason);
            now[path] = std::move(seen);
        }
    }
    // Files gone from the folders drop out together with the old map.
    seen_ = std::move(now);
    auto usable = std::make_shared<Files>();
    for (const auto& [path, seen] : seen_) {
        if (seen.File && seen.Reason.isEmpty())
            usable->push_back(seen.File);
    }
    // The finest first; among equals, by path.
    std::stable_sort(usable->begin(), usable->end(), [](const auto& a, const auto& b) {
        return a->Info().DegreesPerPixel < b->Info().DegreesPerPixel;
    });
    // A new list replaces the old one; readers still holding the old shared pointer keep it
    // unchanged.
    usable_ = std::move(usable);
}

std::shared_ptr<const RasterFolders::Files> RasterFolders::Usable() const
{
    std::lock_guard lock(mutex_);
    return usable_;
}

std::vector<SkippedRasterFile> RasterFolders::Skipped() const
{
    std::lock_guard lock(mutex_);
    std::vector<SkippedRasterFile> skipped;
    for (const auto& [path, seen] : seen_) {
        if (!seen.Reason.isEmpty())
            skipped.push_back({path, seen.Reason});
    }
    return skipped;
}

void RasterFolders::ReportFailure(const RasterFile& file, const QString& reason)
{
    const QString& path = file.Info().Path;
    {
        std::lock_guard lock(mutex_);
        auto seen = seen_.find(path);
        // Only the RasterFile still in the map is marked, because a rescan may already have
        // replaced it with a new one for a changed file.
        if (seen != seen_.end() && seen->second.File.get() == &file)
            seen->second.Reason = reason;
    }
    Report(path, file.Info().Kind, reason);
}

void RasterFolders::Report(const QString& path, RasterKind kind, const QString& reason) const
{
    const QString line =
        QStringLiteral("%1 file %2 skipped: %3").arg(KindName(kind), QDir::toNativeSeparators(path), reason);
    // Without a reporter, lines go to standard error in the local encoding.
    if (report_)
        report_(line);
    else
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

}  // namespace tiles
