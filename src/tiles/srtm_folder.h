#pragma once
// A folder of SRTM height files: which squares it covers, the files it
// skips and why, and the samples of a square, memory-mapped. Packed files
// are unpacked once into a cache folder, on first use. Safe to use from
// several threads.
#include <QDateTime>
#include <QFile>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "tiles/srtm_files.h"

namespace tiles {

// The samples of one square, mapped from its (unpacked) file.
class MappedHgt {
public:
    // Null when the file cannot be opened or mapped or has no SRTM size.
    static std::shared_ptr<const MappedHgt> Open(const QString& path);

    const uchar* Data() const { return data_; }
    int Side() const { return side_; }

private:
    QFile file_;  // owns the mapping
    const uchar* data_ = nullptr;
    int side_ = 0;
};

struct SkippedSrtmFile {
    QString Path;
    QString Reason;
};

class SrtmFolder {
public:
    // Gets one line per skipped file, naming it and the reason.
    using Reporter = std::function<void(const QString& line)>;

    // Reports on standard error.
    static void ReportOnStandardError(const QString& line);

    // Files that `others` claims (read by another source) are left out.
    using Claim = std::function<bool(const QFileInfo& file)>;

    SrtmFolder(QString folder, QString cacheFolder, Reporter report = ReportOnStandardError,
               Claim others = {});
    SrtmFolder(const SrtmFolder&) = delete;
    SrtmFolder& operator=(const SrtmFolder&) = delete;

    const QString& Folder() const { return folder_; }

    // Looks at the folder again if it changed since the last look (or was
    // never looked at); files seen before are not examined again.
    void Refresh();

    // The usable files, one per square, and the skipped ones, ordered by
    // name, as of the last look.
    std::vector<SrtmFile> Files() const;
    std::vector<SkippedSrtmFile> Skipped() const;

    bool Covers(SrtmSquare square) const;

    // The mapped samples of a square; null when no usable file covers it.
    // A packed file is unpacked into the cache folder unless it is there
    // already; one that fails to unpack is skipped from then on.
    std::shared_ptr<const MappedHgt> Samples(SrtmSquare square);

    // Unpacks every packed file now, so that faults only unpacking shows are
    // among the skipped files at once.
    void UnpackAll();

private:
    struct Seen {
        qint64 Size = -1;
        QDateTime Modified;
        std::optional<SrtmFile> File;  // usable unless Reason says why not
        QString Reason;
        QString ReportedReason;  // the reason last reported, so each is told once
        bool Failed = false;     // failed to unpack or map: skipped until it changes
    };

    void RescanLocked();
    void ReportLocked(const QString& path, Seen& seen);
    QString CachePathOf(const SrtmFile& file) const;
    std::shared_ptr<const MappedHgt> SamplesLocked(const SrtmFile& file);

    const QString folder_;
    const QString cacheFolder_;
    const Reporter report_;
    const Claim others_;

    mutable std::mutex mutex_;
    bool looked_ = false;
    QDateTime folderModified_;
    std::map<QString, Seen> seen_;                                // by path, every file of the folder
    std::map<std::pair<int, int>, QString> squares_;              // square -> path of the file used
    std::map<QString, std::shared_ptr<const MappedHgt>> mapped_;  // by path in the folder
    std::vector<QString> mappedOrder_;                            // least recently used first
};

}  // namespace tiles
