#include "geodoc/html_text.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "util/cp1252.h"

namespace geodoc {
namespace {

constexpr std::array<HtmlEntity, 132> Entities = {{
    {"nbsp", 32},     {"quot", 34},     {"amp", 38},      {"bull", 42},     {"minus", 45},
    {"lt", 60},       {"gt", 62},       {"circ", 136},    {"tilde", 152},   {"iexcl", 161},
    {"curren", 164},  {"cent", 162},    {"pound", 163},   {"yen", 165},     {"brvbar", 166},
    {"sect", 167},    {"uml", 168},     {"copy", 169},    {"ordf", 170},    {"laquo", 171},
    {"not", 172},     {"shy", 173},     {"reg", 174},     {"trade", 8482},  {"macr", 175},
    {"deg", 176},     {"plusmn", 177},  {"sup2", 178},    {"sup3", 179},    {"acute", 180},
    {"micro", 181},   {"para", 182},    {"middot", 183},  {"cedil", 184},   {"sup1", 185},
    {"ordm", 186},    {"raquo", 187},   {"frac14", 188},  {"frac12", 189},  {"frac34", 190},
    {"iquest", 191},  {"times", 215},   {"divide", 247},  {"Agrave", 192},  {"Aacute", 193},
    {"Acirc", 194},   {"Atilde", 195},  {"Auml", 196},    {"Aring", 197},   {"AElig", 198},
    {"Ccedil", 199},  {"Egrave", 200},  {"Eacute", 201},  {"Ecirc", 202},   {"Euml", 203},
    {"Igrave", 204},  {"Iacute", 205},  {"Icirc", 206},   {"Iuml", 207},    {"ETH", 208},
    {"Ntilde", 209},  {"Ograve", 210},  {"Oacute", 211},  {"Ocirc", 212},   {"Otilde", 213},
    {"Ouml", 214},    {"Oslash", 216},  {"Ugrave", 217},  {"Uacute", 218},  {"Ucirc", 219},
    {"Uuml", 220},    {"Yacute", 221},  {"THORN", 222},   {"szlig", 223},   {"agrave", 224},
    {"aacute", 225},  {"acirc", 226},   {"atilde", 227},  {"auml", 228},    {"aring", 229},
    {"aelig", 230},   {"ccedil", 231},  {"egrave", 232},  {"eacute", 233},  {"ecirc", 234},
    {"euml", 235},    {"igrave", 236},  {"iacute", 237},  {"icirc", 238},   {"iuml", 239},
    {"eth", 240},     {"ntilde", 241},  {"ograve", 242},  {"oacute", 243},  {"ocirc", 244},
    {"otilde", 245},  {"ouml", 246},    {"oslash", 248},  {"ugrave", 249},  {"uacute", 250},
    {"ucirc", 251},   {"uuml", 252},    {"yacute", 253},  {"thorn", 254},   {"yuml", 255},
    {"OElig", 338},   {"oelig", 339},   {"Scaron", 352},  {"scaron", 353},  {"Yuml", 376},
    {"ensp", 8194},   {"emsp", 8195},   {"thinsp", 8201}, {"zwnj", 8204},   {"zwj", 8205},
    {"lrm", 8206},    {"rlm", 8207},    {"ndash", 8211},  {"mdash", 8212},  {"lsquo", 8216},
    {"rsquo", 8217},  {"sbquo", 8218},  {"ldquo", 8220},  {"rdquo", 8221},  {"bdquo", 8222},
    {"dagger", 8224}, {"Dagger", 8225}, {"hellip", 8230}, {"permil", 8240}, {"lsaquo", 8249},
    {"rsaquo", 8250}, {"euro", 8364},
}};

// A reference is at most this many characters long, "&" and ";" included.
constexpr std::size_t MaxReferenceChars = 10;
// ... which is at most this many bytes of UTF-8.
constexpr std::size_t MaxReferenceBytes = 4 * MaxReferenceChars;

std::size_t CharCount(std::string_view utf8)
{
    return static_cast<std::size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The ";" that closes a reference starting at `amp`, when the reference is at
// most MaxReferenceChars long; npos otherwise (too long, or no ";" at all).
std::size_t ReferenceEnd(std::string_view text, std::size_t amp)
{
    const std::string_view window = text.substr(amp, MaxReferenceBytes);
    const std::size_t semi = window.find(';');
    if (semi == std::string_view::npos || CharCount(window.substr(0, semi + 1)) > MaxReferenceChars)
        return std::string_view::npos;
    return amp + semi;
}

void ReplaceLineBreaks(std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += ' ';
            ++i;
        } else {
            out += text[i] == '\n' ? ' ' : text[i];
        }
    }
    text = std::move(out);
}

// From each "<" up to the next ">". When another "<" lies between them, only
// the stretch from that inner "<" goes and the outer "<" is looked at again
// (so "a < b <i>c" keeps "a < b c"); a "<" without any ">" after it stays.
std::string RemoveTags(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        const std::size_t open = text.find('<', pos);
        if (open == std::string_view::npos) {
            out.append(text.substr(pos));
            return out;
        }
        out.append(text.substr(pos, open - pos));
        // `kept`: what survives after the outer "<" so far (no "<" or ">").
        std::string kept = "<";
        std::size_t from = open + 1;
        std::size_t close = text.find('>', from);
        while (true) {
            if (close == std::string_view::npos) {
                out += kept;
                out.append(text.substr(from));
                return out;
            }
            const std::size_t inner = text.find('<', from);
            if (inner == std::string_view::npos || inner > close)
                break;
            kept.append(text.substr(from, inner - from));
            from = close + 1;
            close = text.find('>', from);
        }
        pos = close + 1;
    }
}

// Runs of `c` become one `c`.
void CollapseRuns(std::string& text, char c)
{
    const auto end = std::unique(text.begin(), text.end(), [c](char a, char b) { return a == c && b == c; });
    text.erase(end, text.end());
}

std::string ReplaceNamedEntities(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        const std::size_t amp = text.find('&', pos);
        if (amp == std::string_view::npos)
            break;
        out.append(text.substr(pos, amp - pos));
        pos = amp + 1;
        out += '&';
        const std::size_t semi = ReferenceEnd(text, amp);
        if (semi == std::string_view::npos || text.substr(amp + 1, 1) == "#")
            continue;
        const std::string_view name = text.substr(amp + 1, semi - amp - 1);
        const auto entity = std::find_if(Entities.begin(), Entities.end(),
                                         [name](const HtmlEntity& e) { return e.name == name; });
        if (entity == Entities.end())
            continue;
        out += '#';
        out += std::to_string(entity->value);
        out += ';';
        pos = semi + 1;
    }
    out.append(text.substr(pos));
    return out;
}

// Numeric references are decoded until none is left, so that one produced
// by a replacement (an escaped "&" before "#65;") is decoded as well.
std::string ReplaceNumericReferences(std::string text)
{
    // The text is rewritten in place: the result so far is text[0, done),
    // what is still to scan is text[next, end). A decoded character is never
    // longer than its reference, so done <= next.
    std::size_t done = 0;
    std::size_t next = 0;
    while (true) {
        const std::size_t ref = text.find("&#", next);
        if (ref == std::string::npos)
            break;
        const std::size_t semi = ReferenceEnd(text, ref);
        if (semi == std::string::npos) {
            const std::size_t keep = ref + 1 - next;
            std::memmove(text.data() + done, text.data() + next, keep);
            done += keep;
            next = ref + 1;
            continue;
        }
        char32_t cp = DecodeCharRef(std::string_view(text).substr(ref, semi - ref + 1));
        // 128-159 are the Windows-1252 characters there ("&#136;" is the
        // circumflex of the circ entity), as browsers read them too.
        if (cp >= 0x80 && cp <= 0x9F && util::Cp1252ToUnicode(static_cast<unsigned char>(cp)) != 0)
            cp = util::Cp1252ToUnicode(static_cast<unsigned char>(cp));
        std::string decoded;
        util::AppendUtf8(decoded, cp);
        std::memmove(text.data() + done, text.data() + next, ref - next);
        done += ref - next;
        std::memcpy(text.data() + done, decoded.data(), decoded.size());
        done += decoded.size();
        next = semi + 1;
        // Scanning again from the start would find references that end in,
        // or start with, the new character; those begin at most
        // MaxReferenceBytes before it, so only that tail is scanned again.
        const std::size_t back = std::min(done, MaxReferenceBytes + decoded.size());
        std::memmove(text.data() + next - back, text.data() + done - back, back);
        done -= back;
        next -= back;
    }
    std::memmove(text.data() + done, text.data() + next, text.size() - next);
    text.resize(done + text.size() - next);
    return text;
}

[[noreturn]] void Invalid(std::string_view reference)
{
    throw XmlCharRefError(std::string(reference) + " is not a valid XmlCharRef value.");
}

bool IsXmlChar(char32_t cp)
{
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
           (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

int DigitValue(char c, int base)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::span<const HtmlEntity> HtmlEntities()
{
    return Entities;
}

char32_t DecodeCharRef(std::string_view reference)
{
    if (reference.size() < 4 || reference.substr(0, 2) != "&#" || reference.back() != ';')
        Invalid(reference);
    std::string_view digits = reference.substr(2, reference.size() - 3);
    int base = 10;
    if (digits.front() == 'x') {
        base = 16;
        digits.remove_prefix(1);
    }
    if (digits.empty())
        Invalid(reference);
    std::uint32_t value = 0;
    for (const char c : digits) {
        const int digit = DigitValue(c, base);
        if (digit < 0)
            Invalid(reference);
        value = value * base + static_cast<std::uint32_t>(digit);
        if (value > 0x10FFFF)
            Invalid(reference);
    }
    if (!IsXmlChar(value))
        Invalid(reference);
    return value;
}

std::string HtmlToPlainText(std::string_view text)
{
    std::string plain(text);
    ReplaceLineBreaks(plain);
    plain = RemoveTags(plain);
    CollapseRuns(plain, ' ');
    CollapseRuns(plain, '\t');
    std::replace(plain.begin(), plain.end(), '\t', ' ');
    return ReplaceNumericReferences(ReplaceNamedEntities(plain));
}

}  // namespace geodoc
