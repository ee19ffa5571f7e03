/*
 * Keeps tiles as files under a folder, one per key, within a byte cap and evicting the least
 * recently used first. The index of sizes and use times is built lazily from the files'
 * modification times. TouchFile updates those times, so the order of use carries across runs. Put
 * writes through QSaveFile, then updates the index and evicts. Get decodes the file and removes it
 * if it cannot. Each index access holds lock_ and calls LoadIndexLocked first.
 */
#include "tiles/tile_disk_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace tiles {
namespace {

constexpr quint32 Magic = 0x56544331;    // "VTC1"
constexpr quint32 Trailer = 0x454E4431;  // "END1"
constexpr const char* EntrySuffix = ".tile";

// Wall-clock nanoseconds, on the same scale as the file times read by UseOfFile.
std::int64_t NowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Marks the file as used now, so that the order of use outlives the run.
void TouchFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    ::utimensat(AT_FDCWD, name.constData(), nullptr, 0);
}

// When the file was last used, to the nanosecond.
std::int64_t UseOfFile(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
}

QByteArray Encode(const CachedTile& tile)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Decode must read the fields in exactly this order.
    out << Magic << static_cast<qint32>(tile.Status) << static_cast<qint64>(tile.Expires) << tile.ETag
        << tile.LastModified << tile.Body << Trailer;
    return bytes;
}

std::optional<CachedTile> Decode(const QByteArray& bytes)
{
    QDataStream in(bytes);
    quint32 magic = 0;
    quint32 trailer = 0;
    qint32 status = 0;
    qint64 expires = 0;
    CachedTile tile;
    in >> magic >> status >> expires >> tile.ETag >> tile.LastModified >> tile.Body >> trailer;
    // atEnd rejects trailing bytes, so any mismatch yields nullopt.
    if (in.status() != QDataStream::Ok || magic != Magic || trailer != Trailer || !in.atEnd())
        return std::nullopt;
    tile.Status = status;
    tile.Expires = expires;
    return tile;
}

}  // namespace

TileDiskCache::TileDiskCache(QString folder, long long capBytes) : folder_(std::move(folder)), cap_(capBytes)
{
}

QString TileDiskCache::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/tiles");
}

QString TileDiskCache::PathOf(const QString& key) const
{
    return folder_ + QLatin1Char('/') + key + QLatin1String(EntrySuffix);
}

void TileDiskCache::LoadIndexLocked()
{
    if (loaded_)
        return;
    loaded_ = true;
    // Subdirectories are walked because a key may contain slashes, as ServiceUse's per-service
    // prefixes show.
    QDirIterator it(folder_, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (!path.endsWith(QLatin1String(EntrySuffix))) {
            // What a write cut short left behind under its temporary name.
            QFile::remove(path);
            continue;
        }
        const std::int64_t use = UseOfFile(path);
        entries_[path] = {info.size(), use};
        used_ += info.size();
        lastUse_ = std::max(lastUse_, use);
    }
}

std::int64_t TileDiskCache::NextUseLocked()
{
    // Strictly increasing even when the clock stalls or goes back: with lastUse_ at 100 and now at
    // 90, the result is 101.
    lastUse_ = std::max(lastUse_ + 1, NowNanoseconds());
    return lastUse_;
}

std::optional<CachedTile> TileDiskCache::Get(const QString& key)
{
    const QString path = PathOf(key);
    // The file is read before the lock is taken.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    auto tile = Decode(file.readAll());
    file.close();
    std::lock_guard guard(lock_);
    LoadIndexLocked();
    if (!tile) {
        QFile::remove(path);
        if (const auto found = entries_.find(path); found != entries_.end()) {
            used_ -= found->second.Bytes;
            entries_.erase(found);
        }
        return std::nullopt;
    }
    entries_[path].LastUse = NextUseLocked();
    TouchFile(path);
    return tile;
}

bool TileDiskCache::Put(const QString& key, const CachedTile& tile)
{
    const QString path = PathOf(key);
    const QByteArray bytes = Encode(tile);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return false;
    std::lock_guard guard(lock_);
    LoadIndexLocked();
    Entry& entry = entries_[path];
    // A new entry starts with Bytes 0. Example: rewriting a 300-byte entry as 500 bytes adds 200.
    used_ += bytes.size() - entry.Bytes;
    entry.Bytes = bytes.size();
    entry.LastUse = NextUseLocked();
    EvictLocked();
    return true;
}

void TileDiskCache::EvictLocked()
{
    if (used_ <= cap_)
        return;
    std::vector<std::pair<std::int64_t, QString>> byUse;
    byUse.reserve(entries_.size());
    for (const auto& [path, entry] : entries_)
        byUse.emplace_back(entry.LastUse, path);
    // Pairs sort by use time, then by path, so the oldest come first.
    std::sort(byUse.begin(), byUse.end());
    // Down to nine tenths of the cap, so that the next few writes do not
    // each start an eviction.
    const long long target = cap_ - cap_ / 10;
    for (const auto& [use, path] : byUse) {
        if (used_ <= target)
            break;
        QFile::remove(path);
        used_ -= entries_[path].Bytes;
        entries_.erase(path);
    }
}

long long TileDiskCache::Clear()
{
    std::lock_guard guard(lock_);
    LoadIndexLocked();
    long long freed = 0;
    // What cannot be removed stays counted: it is still on disk.
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!QFile::remove(it->first)) {
            ++it;
            continue;
        }
        freed += it->second.Bytes;
        used_ -= it->second.Bytes;
        it = entries_.erase(it);
    }
    return freed;
}

long long TileDiskCache::UsedBytes()
{
    std::lock_guard guard(lock_);
    LoadIndexLocked();
    return used_;
}

std::size_t TileDiskCache::EntryCount()
{
    std::lock_guard guard(lock_);
    LoadIndexLocked();
    return entries_.size();
}

std::pair<std::size_t, long long> TileDiskCache::ServiceUse(const QString& service)
{
    std::lock_guard guard(lock_);
    LoadIndexLocked();
    // The trailing slash keeps one service from matching another whose name starts the same.
    // lower_bound then walks the contiguous run of matching paths in map order.
    const QString prefix = folder_ + QLatin1Char('/') + service + QLatin1Char('/');
    std::size_t count = 0;
    long long bytes = 0;
    for (auto it = entries_.lower_bound(prefix); it != entries_.end() && it->first.startsWith(prefix); ++it) {
        ++count;
        bytes += it->second.Bytes;
    }
    return {count, bytes};
}

}  // namespace tiles
