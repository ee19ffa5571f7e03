#include "tiles/tile_inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace tiles {
namespace {

// Owns a zlib inflate state for the length of one call.
class Inflater {
public:
    Inflater() { ok_ = inflateInit(&z_) == Z_OK; }
    ~Inflater()
    {
        if (ok_)
            inflateEnd(&z_);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    bool Ok() const { return ok_; }
    z_stream& Stream() { return z_; }

private:
    z_stream z_{};
    bool ok_ = false;
};

}  // namespace

InflateResult InflateZlib(QByteArrayView stream, std::size_t sizeHint, std::size_t limit)
{
    InflateResult result;
    Inflater inflater;
    if (!inflater.Ok() || stream.isEmpty())
        return result;
    z_stream& z = inflater.Stream();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    // Tiles are far below 4 GB; a larger input is simply taken in part.
    z.avail_in = static_cast<uInt>(std::min<qsizetype>(stream.size(), UINT_MAX));

    // One byte beyond the limit (and beyond the expected size) lets the
    // stream reach its end marker without another resize, and tells an
    // over-long stream from one that fills the limit exactly.
    const std::size_t cap = limit + 1;
    std::size_t capacity = std::clamp<std::size_t>((sizeHint > 0 ? sizeHint : 4 * stream.size()) + 1, 1, cap);
    result.Data.resize(static_cast<qsizetype>(capacity));
    std::size_t produced = 0;
    for (;;) {
        if (produced == capacity) {
            if (capacity == cap)
                break;
            capacity = std::min(cap, capacity * 2);
            result.Data.resize(static_cast<qsizetype>(capacity));
        }
        z.next_out = reinterpret_cast<Bytef*>(result.Data.data() + produced);
        z.avail_out = static_cast<uInt>(std::min<std::size_t>(capacity - produced, UINT_MAX));
        const uInt before = z.avail_out;
        const int rc = inflate(&z, Z_NO_FLUSH);
        produced += before - z.avail_out;
        if (rc == Z_STREAM_END) {
            result.Complete = produced <= limit;
            break;
        }
        if (rc != Z_OK)
            break;  // corrupt data, or the input ended mid-stream
    }
    produced = std::min(produced, limit);
    result.Data.resize(static_cast<qsizetype>(produced));
    return result;
}

}  // namespace tiles
