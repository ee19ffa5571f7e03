/*
 * Writes text as JSON string literals and replaces bytes that are not valid UTF-8.
 * AppendJsonString walks the bytes and copies runs that need no change in one piece. At each byte
 * of 0x80 or above, it asks ValidSequenceLength whether a whole valid sequence starts there.
 */
#include "json_writer.h"

#include <cstdio>

namespace dump {
namespace {

// Length of the valid UTF-8 sequence starting at text[i], or 0 when the
// bytes there are not one (stray continuation bytes, overlong forms,
// surrogates, code points above U+10FFFF, truncated sequences).
std::size_t ValidSequenceLength(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t cp = 0;
    // 0xC0 and 0xC1 can only start overlong two-byte forms, and leads above 0xF4 give code points
    // beyond U+10FFFF, so all of these fall to the else.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // For example, E0 80 80 builds cp 0, below 0x800, which is an overlong form. ED A0 80 builds
    // 0xD800, a surrogate. Both give 0.
    if ((length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
        return 0;
    return length;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    // Characters that need no escape are copied in runs.
    std::size_t run = 0;
    auto flush = [&](std::size_t end) { out.append(text, run, end - run); };
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = ValidSequenceLength(text, i);
            if (length > 0) {
                i += length;
                continue;
            }
            // Only the lead byte is replaced, and scanning resumes at the next byte. So a
            // truncated E2 82 at the end becomes two U+FFFD: E2 lacks its third byte, and 82 is no
            // lead.
            flush(i);
            out += "\xEF\xBF\xBD";
            run = ++i;
            continue;
        }
        // DEL (0x7F) counts as printable and is copied unescaped.
        if (c >= 0x20 && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        flush(i);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default: {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            }
        }
        run = ++i;
    }
    flush(text.size());
    out += '"';
}

}  // namespace dump
