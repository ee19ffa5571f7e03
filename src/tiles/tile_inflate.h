#pragma once
// One-shot inflating of a whole zlib stream (RFC 1950) into memory.
#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>

namespace tiles {

struct InflateResult {
    QByteArray Data;        // everything inflated, also before a failure
    bool Complete = false;  // the stream ended properly and within the limit
};

// Inflates `stream`. A corrupt or cut stream keeps what was inflated before
// the fault; output beyond `limit` bytes is not produced. `sizeHint` is the
// expected inflated size, if known.
InflateResult InflateZlib(QByteArrayView stream, std::size_t sizeHint, std::size_t limit);

}  // namespace tiles
