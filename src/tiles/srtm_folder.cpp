/*
 * Scans a folder of SRTM height files, picks one file per square, and hands out memory mappings of
 * their samples. Refresh rescans only when the folder's own modification time changes.
 * RescanLocked reuses the earlier verdict on any file whose size and time are unchanged, examines
 * the rest, and settles each square with Preferred. SamplesLocked unpacks packed files into the
 * cache folder, maps them, and keeps at most MaxMapped mappings in least-recently-used order.
 * Public methods take mutex_, and the ...Locked helpers expect it to be held already.
 */
#include "tiles/srtm_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace tiles {
namespace {

// Mappings kept open at once; a tile needs at most sixteen.
constexpr std::size_t MaxMapped = 48;

// Which of two files of one square to use: the finer, then the plain one.
bool Preferred(const SrtmFile& a, const SrtmFile& b)
{
    // A larger Side wins first, then a smaller Packing value, then the smaller path, so the choice
    // does not depend on the order of the scan.
    if (a.Side != b.Side)
        return a.Side > b.Side;
    if (a.Packing != b.Packing)
        return a.Packing < b.Packing;
    return a.Path < b.Path;
}

// Squares are keyed by (Lat, Lon) so that std::map can order them.
std::pair<int, int> KeyOf(SrtmSquare square)
{
    return {square.Lat, square.Lon};
}

}  // namespace

// Each failing step returns null. The QFile that owns the mapping lives in the same object as
// data_, so the pointer stays valid while any shared_ptr to it is held.
std::shared_ptr<const MappedHgt> MappedHgt::Open(const QString& path)
{
    auto mapped = std::make_shared<MappedHgt>();
    mapped->file_.setFileName(path);
    if (!mapped->file_.open(QIODevice::ReadOnly))
        return nullptr;
    // The side is derived from the file size, and 0 rejects a non-SRTM size before anything is
    // mapped.
    mapped->side_ = SrtmSideOfSize(mapped->file_.size());
    if (mapped->side_ == 0)
        return nullptr;
    mapped->data_ = mapped->file_.map(0, mapped->file_.size());
    if (!mapped->data_)
        return nullptr;
    return mapped;
}

void SrtmFolder::ReportOnStandardError(const QString& line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

SrtmFolder::SrtmFolder(QString folder, QString cacheFolder, Reporter report, Claim others)
    : folder_(std::move(folder)),
      cacheFolder_(std::move(cacheFolder)),
      report_(std::move(report)),
      others_(std::move(others))
{
}

void SrtmFolder::Refresh()
{
    std::lock_guard lock(mutex_);
    const QFileInfo info(folder_);
    // A missing folder gives a null QDateTime, so a folder that stays missing is scanned only on
    // the first look.
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    // looked_ forces the first scan even when the time equals the default null QDateTime.
    if (looked_ && modified == folderModified_)
        return;
    looked_ = true;
    folderModified_ = modified;
    RescanLocked();
}

void SrtmFolder::RescanLocked()
{
    // Built afresh, so files no longer listed drop out when this replaces seen_.
    std::map<QString, Seen> now;
    // Unreadable files and broken links are listed too, to be told about.
    const QFileInfoList all =
        QDir(folder_).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : all) {
        // Claimed files are left out entirely, neither listed nor reported.
        if (others_ && others_(info))
            continue;
        const QString path = info.filePath();
        auto before = seen_.find(path);
        // The kept entry carries ReportedReason and Failed along, so an old reason is not told
        // again and a file that failed to unpack or map stays skipped.
        if (before != seen_.end() && before->second.Size == info.size() &&
            before->second.Modified == info.lastModified()) {
            Seen& kept = now[path] = std::move(before->second);
            // A file skipped only for a duplicate is judged again below.
            if (kept.File && !kept.Failed)
                kept.Reason.clear();
            continue;
        }
        Seen seen;
        seen.Size = info.size();
        seen.Modified = info.lastModified();
        // The result holds either the parsed file or the reason it is unusable.
        auto examined = ExamineSrtmFile(info);
        if (auto* file = std::get_if<SrtmFile>(&examined))
            seen.File = std::move(*file);
        else
            seen.Reason = std::get<QString>(examined);
        now[path] = std::move(seen);
    }

    squares_.clear();
    // The map yields paths in order, so the first usable file of a square takes it and later ones
    // only replace it when Preferred.
    for (auto& [path, seen] : now) {
        if (!seen.File || !seen.Reason.isEmpty())
            continue;
        const auto key = KeyOf(seen.File->Square);
        auto used = squares_.find(key);
        if (used == squares_.end()) {
            squares_[key] = path;
            continue;
        }
        Seen& other = now[used->second];
        // Example: if A.hgt holds side 1201 and B.hgt side 3601 for one square, B takes the square
        // and A gets the reason "B.hgt covers the same square".
        if (Preferred(*seen.File, *other.File)) {
            other.Reason = QStringLiteral("%1 covers the same square").arg(QFileInfo(path).fileName());
            used->second = path;
        } else {
            seen.Reason = QStringLiteral("%1 covers the same square").arg(QFileInfo(used->second).fileName());
        }
    }
    seen_ = std::move(now);
    // Reports come only after every reason is settled, and ReportLocked tells only reasons that
    // changed.
    for (auto& [path, seen] : seen_)
        ReportLocked(path, seen);
    // Mappings of files gone or replaced are dropped.
    for (auto it = mapped_.begin(); it != mapped_.end();) {
        const auto found = seen_.find(it->first);
        // A mapping survives only while its path is still listed, has a parsed file and has no
        // reason to be skipped.
        const bool keep = found != seen_.end() && found->second.File && found->second.Reason.isEmpty();
        if (keep) {
            ++it;
            continue;
        }
        // mappedOrder_ is kept in step with mapped_.
        mappedOrder_.erase(std::remove(mappedOrder_.begin(), mappedOrder_.end(), it->first),
                           mappedOrder_.end());
        it = mapped_.erase(it);
    }
}

void SrtmFolder::ReportLocked(const QString& path, Seen& seen)
{
    // An empty reason, or one already told, reports nothing; a new reason for the same file is
    // told again.
    if (seen.Reason.isEmpty() || seen.Reason == seen.ReportedReason)
        return;
    seen.ReportedReason = seen.Reason;
    if (report_)
        report_(
            QStringLiteral("Elevation file %1 skipped: %2").arg(QDir::toNativeSeparators(path), seen.Reason));
}

std::vector<SrtmFile> SrtmFolder::Files() const
{
    std::lock_guard lock(mutex_);
    std::vector<SrtmFile> files;
    for (const auto& [path, seen] : seen_) {
        if (seen.File && seen.Reason.isEmpty())
            files.push_back(*seen.File);
    }
    return files;
}

std::vector<SkippedSrtmFile> SrtmFolder::Skipped() const
{
    std::lock_guard lock(mutex_);
    std::vector<SkippedSrtmFile> skipped;
    for (const auto& [path, seen] : seen_) {
        if (!seen.Reason.isEmpty())
            skipped.push_back({path, seen.Reason});
    }
    return skipped;
}

bool SrtmFolder::Covers(SrtmSquare square) const
{
    std::lock_guard lock(mutex_);
    return squares_.count(KeyOf(square)) != 0;
}

QString SrtmFolder::CachePathOf(const SrtmFile& file) const
{
    // The same name may stand for different files over time or in different
    // folders: the path, size and time of the original name the copy.
    const QByteArray origin = QFileInfo(file.Path).absoluteFilePath().toUtf8() + '\n' +
                              QByteArray::number(file.Size) + '\n' +
                              QByteArray::number(file.Modified.toMSecsSinceEpoch());
    // The file name, a dash, and the first 16 hex digits of the SHA-1 of the path, size and time,
    // followed by ".hgt".
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(origin, QCryptographicHash::Sha1).toHex().left(16));
    return cacheFolder_ + QLatin1Char('/') + QFileInfo(file.Path).fileName() + QLatin1Char('-') + digest +
           QStringLiteral(".hgt");
}

std::shared_ptr<const MappedHgt> SrtmFolder::SamplesLocked(const SrtmFile& file)
{
    // On a hit, the path moves to the back of the use order.
    if (auto found = mapped_.find(file.Path); found != mapped_.end()) {
        mappedOrder_.erase(std::remove(mappedOrder_.begin(), mappedOrder_.end(), file.Path),
                           mappedOrder_.end());
        mappedOrder_.push_back(file.Path);
        return found->second;
    }
    Seen& seen = seen_[file.Path];
    QString path = file.Path;
    if (file.Packing != SrtmPacking::Plain) {
        path = CachePathOf(file);
        // A cached copy is reused only when its size matches the side; any other size, including
        // no file at all, unpacks it again.
        if (QFileInfo(path).size() != SrtmBytesOfSide(file.Side)) {
            const QString failure = UnpackSrtmFile(file, path);
            if (!failure.isEmpty()) {
                seen.Reason = failure;
                seen.Failed = true;
                // Dropping the square makes Covers false and Samples null for it. Failed keeps the
                // file out on later rescans until its size or time changes.
                squares_.erase(KeyOf(file.Square));
                ReportLocked(file.Path, seen);
                return nullptr;
            }
        }
    }
    auto mapped = MappedHgt::Open(path);
    // The mapped file must have the side the examination found.
    if (!mapped || mapped->Side() != file.Side) {
        seen.Reason = QStringLiteral("cannot be mapped into memory");
        seen.Failed = true;
        squares_.erase(KeyOf(file.Square));
        ReportLocked(file.Path, seen);
        return nullptr;
    }
    mapped_[file.Path] = mapped;
    mappedOrder_.push_back(file.Path);
    // Evicting the oldest mapping only drops this map's reference; callers holding the pointer
    // keep the mapping alive.
    if (mappedOrder_.size() > MaxMapped) {
        mapped_.erase(mappedOrder_.front());
        mappedOrder_.erase(mappedOrder_.begin());
    }
    return mapped;
}

std::shared_ptr<const MappedHgt> SrtmFolder::Samples(SrtmSquare square)
{
    std::lock_guard lock(mutex_);
    const auto used = squares_.find(KeyOf(square));
    if (used == squares_.end())
        return nullptr;
    // Copied so the reference passed on does not point into the Seen entry that SamplesLocked
    // updates.
    const SrtmFile file = *seen_[used->second].File;
    return SamplesLocked(file);
}

void SrtmFolder::UnpackAll()
{
    std::lock_guard lock(mutex_);
    // Only usable packed files are gathered. Each is unpacked and mapped, failures get their
    // reasons reported, and the returned mappings are discarded.
    std::vector<SrtmFile> packed;
    for (const auto& [path, seen] : seen_) {
        if (seen.File && seen.Reason.isEmpty() && seen.File->Packing != SrtmPacking::Plain)
            packed.push_back(*seen.File);
    }
    for (const SrtmFile& file : packed)
        SamplesLocked(file);
}

}  // namespace tiles
