#pragma once
// Web tiles kept on disk between runs, so that ground seen once can be flown
// over again without the network. Each entry is one file, written to a
// temporary name and renamed into place, so that an entry cut short (the
// program killed while writing) is never read. The cache is bounded: past
// its cap the least recently used entries go first.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace tiles {

struct CachedTile {
    int Status = 200;  // 200: Body holds the tile; 404: the service has none
    QByteArray Body;
    std::int64_t Expires = 0;  // seconds since 1970 after which it is asked for again
    QByteArray ETag;
    QByteArray LastModified;
};

class TileDiskCache {
public:
    // `folder` holds one sub-folder per service; it is made when needed.
    TileDiskCache(QString folder, long long capBytes);

    // "tiles" in the application's cache folder.
    static QString DefaultFolder();

    // The entry under `key` ("service/z/x/y"), marked as just used; nothing
    // when there is none or its file is damaged.
    std::optional<CachedTile> Get(const QString& key);
    // Stores the entry, replacing one under the same key, then drops the
    // least recently used entries while the cache is over its cap.
    bool Put(const QString& key, const CachedTile& tile);

    // Removes every entry; returns the bytes freed.
    long long Clear();

    long long UsedBytes();
    std::size_t EntryCount();
    // Entries and bytes of one service.
    std::pair<std::size_t, long long> ServiceUse(const QString& service);
    const QString& Folder() const { return folder_; }
    long long CapBytes() const { return cap_; }

private:
    struct Entry {
        long long Bytes = 0;
        std::int64_t LastUse = 0;  // nanoseconds; larger is more recent
    };
    QString PathOf(const QString& key) const;
    void LoadIndexLocked();
    std::int64_t NextUseLocked();
    void EvictLocked();

    const QString folder_;
    const long long cap_;
    std::mutex lock_;
    bool loaded_ = false;
    std::map<QString, Entry> entries_;  // by path
    long long used_ = 0;
    std::int64_t lastUse_ = 0;
};

}  // namespace tiles
