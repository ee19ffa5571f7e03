/*
 * Converts between Windows-1252 bytes and Unicode code points, and between whole Windows-1252 and
 * UTF-8 strings. Only bytes 0x80..0x9F differ from Latin-1, so a single 32-entry table serves both
 * directions. The string converters add UTF-8 encoding and decoding and substitute a replacement
 * for anything that cannot be mapped.
 */
#include "util/cp1252.h"

#include <array>

namespace util {
namespace {

// 0x80..0x9F differ from Latin-1; the rest map to the same code point.
constexpr std::array<char32_t, 32> High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

char32_t Cp1252ToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return High[byte - 0x80];
    return byte;
}

int UnicodeToCp1252(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    // The reverse lookup scans all 32 entries. Zero entries mark undefined bytes and are never
    // matched.
    for (std::size_t i = 0; i < High.size(); ++i)
        if (High[i] != 0 && High[i] == cp)
            return static_cast<int>(0x80 + i);
    return -1;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    // The code point's range picks one to four bytes. For example, U+00E9 is below 0x800, so it
    // gives 0xC3 (0xC0 | 3) followed by 0xA9 (0x80 | 0x29).
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
            continue;
        }
        const char32_t cp = Cp1252ToUnicode(b);
        AppendUtf8(out, cp ? cp : 0xFFFD);
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        int len = 0;
        char32_t cp = 0;
        // The lead byte's prefix sets the sequence length and its payload bits. A stray
        // continuation byte, or any byte from 0xF8 up, leaves len at 0 and fails below.
        if ((b & 0xE0) == 0xC0) {
            len = 2;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
            cp = b & 0x07;
        }
        // For example, 0xC3 0xA9 gives len 2 and cp 0x03, then (0x03 << 6) | 0x29 = 0xE9, which
        // maps to itself.
        bool ok = len > 0 && i + len <= utf8.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto c = static_cast<unsigned char>(utf8[i + k]);
            if ((c & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (c & 0x3F);
        }
        // Only the lead byte is consumed, so each following byte is read again as a possible
        // start. A sequence that is cut short therefore gives one "?" for each byte.
        if (!ok) {
            out += '?';
            ++i;
            continue;
        }
        const int mapped = UnicodeToCp1252(cp);
        out += mapped >= 0 ? static_cast<char>(mapped) : '?';
        i += len;
    }
    return out;
}

}  // namespace util
