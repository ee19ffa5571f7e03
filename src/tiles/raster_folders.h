#pragma once
// The user's folders of raster files read with GDAL: imagery (RGB or RGBA
// images) in the imagery folder, elevation models (one band of heights)
// beside the SRTM height files in the elevation folder. Tells once on the
// reporter about each file it skips, and looks again when a folder changes.
// Safe to use from several threads.
#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "tiles/raster_file.h"

namespace tiles {

struct RasterFolder {
    QString Path;
    RasterKind Kind = RasterKind::Imagery;
};

struct SkippedRasterFile {
    QString Path;
    QString Reason;
};

// Files that belong to another file (world files, overviews, GDAL's
// .aux.xml), never read on their own.
bool IsRasterCompanion(const QFileInfo& file);

// Whether a file of the elevation folder that is no SRTM height file is one
// for GDAL: a format GDAL knows, a usual raster name, or a companion file.
bool IsElevationRasterFile(const QFileInfo& file);

class RasterFolders {
public:
    using Reporter = std::function<void(const QString& line)>;
    using Files = std::vector<std::shared_ptr<const RasterFile>>;

    // Each is reported on standard error by default.
    explicit RasterFolders(std::vector<RasterFolder> folders, Reporter report = {});
    RasterFolders(const RasterFolders&) = delete;
    RasterFolders& operator=(const RasterFolders&) = delete;

    const std::vector<RasterFolder>& Folders() const { return folders_; }

    // Looks at the folders again if one changed since the last look; files
    // seen before, unchanged, are not examined again.
    void Refresh();

    // The usable files, the finest first (the first that covers a place is
    // used there), as of the last look.
    std::shared_ptr<const Files> Usable() const;
    // The skipped files, ordered by path, with the reason.
    std::vector<SkippedRasterFile> Skipped() const;

    // Tells that a usable file failed when read; it is skipped from then on
    // (until it changes).
    void ReportFailure(const RasterFile& file, const QString& reason);

private:
    struct Seen {
        qint64 Size = -1;
        QDateTime Modified;
        std::shared_ptr<const RasterFile> File;
        QString Reason;
    };

    void RescanLocked();
    void Report(const QString& path, RasterKind kind, const QString& reason) const;

    const std::vector<RasterFolder> folders_;
    const Reporter report_;

    mutable std::mutex mutex_;
    bool looked_ = false;
    std::vector<QDateTime> modified_;  // of each folder at the last look
    std::map<QString, Seen> seen_;     // by path
    std::shared_ptr<const Files> usable_ = std::make_shared<Files>();
};

}  // namespace tiles
