#include "geodoc/xml_text.h"

#include <sys/stat.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>

#include <iconv.h>

#include "util/cp1252.h"

namespace geodoc {
namespace {

constexpr char32_t Replacement = 0xFFFD;

// UTF-16 little-endian code units to UTF-8. An unpaired surrogate becomes
// U+FFFD; an odd last byte is not a code unit and is dropped.
std::string Utf16LeToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    const std::size_t units = bytes.size() / 2;
    auto unitAt = [&](std::size_t i) {
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            const char16_t low = unitAt(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                util::AppendUtf8(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        util::AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? Replacement : char32_t{unit});
    }
    return out;
}

// Where the value of the encoding declaration lies in an XML declaration at
// the very start of the text.
struct DeclaredEncoding {
    std::size_t start;
    std::size_t length;
};

std::optional<DeclaredEncoding> FindDeclaredEncoding(std::string_view text)
{
    if (text.size() < 6 || text.substr(0, 5) != "<?xml" || !std::isspace(static_cast<unsigned char>(text[5])))
        return std::nullopt;
    const std::size_t end = text.find("?>");
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view decl = text.substr(0, end);
    std::size_t pos = decl.find("encoding");
    if (pos == std::string_view::npos)
        return std::nullopt;
    pos += 8;
    auto skipBlanks = [&] {
        while (pos < decl.size() && std::isspace(static_cast<unsigned char>(decl[pos])))
            ++pos;
    };
    skipBlanks();
    if (pos >= decl.size() || decl[pos] != '=')
        return std::nullopt;
    ++pos;
    skipBlanks();
    if (pos >= decl.size() || (decl[pos] != '"' && decl[pos] != '\''))
        return std::nullopt;
    const char quote = decl[pos++];
    const std::size_t close = decl.find(quote, pos);
    if (close == std::string_view::npos)
        return std::nullopt;
    return DeclaredEncoding{pos, close - pos};
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool NamesUtf8(std::string_view encoding)
{
    const std::string e = Lower(encoding);
    return e == "utf-8" || e == "utf8";
}

// Encodings whose text is ASCII-compatible UTF-8 already, or that are not
// 8-bit at all (a UTF-16 file without mark is left to the parser).
bool LeaveUnchanged(std::string_view encoding)
{
    const std::string e = Lower(encoding);
    return NamesUtf8(e) || e == "us-ascii" || e == "ascii" || e.rfind("utf-16", 0) == 0 ||
           e.rfind("utf-32", 0) == 0 || e.rfind("ucs-", 0) == 0 || e.rfind("iso-10646", 0) == 0;
}

struct IconvCloser {
    void operator()(iconv_t cd) const { iconv_close(cd); }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

// Text in a named encoding to UTF-8; bytes the encoding does not define
// become U+FFFD. None when the encoding is unknown.
std::optional<std::string> ToUtf8(std::string_view bytes, const std::string& encoding)
{
    const iconv_t raw = iconv_open("UTF-8", encoding.c_str());
    if (raw == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    const IconvHandle cd(raw);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    char buffer[4096];
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr);
        if (done != static_cast<std::size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // An undefined or incomplete sequence: replace one byte and go on.
        util::AppendUtf8(out, Replacement);
        ++in;
        --inLeft;
    }
    return out;
}

// Makes the XML declaration, if it names an encoding, name UTF-8.
void DeclareUtf8(std::string& text)
{
    const auto declared = FindDeclaredEncoding(text);
    if (declared && !NamesUtf8(std::string_view(text).substr(declared->start, declared->length)))
        text.replace(declared->start, declared->length, "UTF-8");
}

// A name of XML's EncName production: a letter, then letters, digits, ".",
// "_" and "-". iconv must get nothing else: it reads an empty name as the
// locale's character set and "/" as the start of its options
// ("//TRANSLIT"), and the text must not depend on either.
bool IsEncodingName(std::string_view name)
{
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return !name.empty() && letter(name[0]) && std::all_of(name.begin() + 1, name.end(), [&](char c) {
        return letter(c) || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    });
}

// An 8-bit text that declares an encoding other than UTF-8 is transcoded.
// An empty declaration counts as none (UTF-8), as does a name that is not
// an encoding name at all.
std::string FromDeclaredEncoding(std::string bytes)
{
    const auto declared = FindDeclaredEncoding(bytes);
    if (!declared)
        return bytes;
    const std::string encoding = bytes.substr(declared->start, declared->length);
    if (!IsEncodingName(encoding) || LeaveUnchanged(encoding))
        return bytes;
    auto utf8 = ToUtf8(bytes, encoding);
    if (!utf8)
        return bytes;  // unknown to us: the parser reads it as UTF-8
    DeclareUtf8(*utf8);
    return std::move(*utf8);
}

}  // namespace

std::optional<std::string> TranscodedEncoding(std::string_view head)
{
    const auto b = [&](std::size_t i) { return i < head.size() ? static_cast<unsigned char>(head[i]) : -1; };
    // The marks and the UTF-16 pattern that Decode looks for first.
    if ((b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) || b(0) == 0xFE || b(0) == 0xFF || b(0) == 0 ||
        (head.size() >= 4 && b(1) == 0 && b(3) == 0))
        return std::nullopt;
    const auto declared = FindDeclaredEncoding(head);
    if (!declared)
        return std::nullopt;
    std::string encoding(head.substr(declared->start, declared->length));
    if (!IsEncodingName(encoding) || LeaveUnchanged(encoding))
        return std::nullopt;
    const iconv_t probe = iconv_open("UTF-8", encoding.c_str());
    if (probe == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    iconv_close(probe);
    return encoding;
}

std::string PeekXmlHead(std::istream& source)
{
    std::string head(1024, '\0');
    source.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(source.gcount()));
    source.clear();
    source.seekg(0);
    return head;
}

std::unique_ptr<Utf8TranscodingBuffer> Utf8TranscodingBuffer::ForDeclaredEncoding(std::istream& source,
                                                                                  std::string_view head)
{
    const std::optional<std::string> encoding = TranscodedEncoding(head);
    return encoding ? Open(source, *encoding) : nullptr;
}

std::unique_ptr<Utf8TranscodingBuffer> Utf8TranscodingBuffer::Open(std::istream& source,
                                                                   const std::string& encoding)
{
    const iconv_t cd = iconv_open("UTF-8", encoding.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return nullptr;
    return std::unique_ptr<Utf8TranscodingBuffer>(new Utf8TranscodingBuffer(source, cd));
}

Utf8TranscodingBuffer::Utf8TranscodingBuffer(std::istream& source, void* converter)
    : source_(source), converter_(converter)
{
}

Utf8TranscodingBuffer::~Utf8TranscodingBuffer()
{
    iconv_close(static_cast<iconv_t>(converter_));
}

Utf8TranscodingBuffer::int_type Utf8TranscodingBuffer::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    const auto cd = static_cast<iconv_t>(converter_);
    for (;;) {
        // Input left over (an incomplete sequence) moves to the front.
        if (!sourceDone_ && inEnd_ - inStart_ < Chunk / 2) {
            std::copy(in_.begin() + static_cast<std::ptrdiff_t>(inStart_),
                      in_.begin() + static_cast<std::ptrdiff_t>(inEnd_), in_.begin());
            inEnd_ -= inStart_;
            inStart_ = 0;
            source_.read(in_.data() + inEnd_, static_cast<std::streamsize>(Chunk - inEnd_));
            const auto got = static_cast<std::size_t>(source_.gcount());
            inEnd_ += got;
            sourceDone_ = got == 0;
        }
        char* in = in_.data() + inStart_;
        std::size_t inLeft = inEnd_ - inStart_;
        char* out = out_.data();
        std::size_t outLeft = out_.size();
        while (inLeft > 0 && outLeft >= 3) {
            const std::size_t done = iconv(cd, &in, &inLeft, &out, &outLeft);
            if (done != static_cast<std::size_t>(-1) || errno == E2BIG)
                break;
            // An incomplete sequence waits for more input; at the end of the
            // source it is undefined, like any other: one byte becomes U+FFFD,
            // as in the whole-text conversion.
            if (errno == EINVAL && !sourceDone_)
                break;
            if (outLeft < 3)
                break;
            std::copy_n("\xEF\xBF\xBD", 3, out);
            out += 3;
            outLeft -= 3;
            ++in;
            --inLeft;
        }
        inStart_ = static_cast<std::size_t>(in - in_.data());
        if (out != out_.data()) {
            setg(out_.data(), out_.data(), out);
            return traits_type::to_int_type(*gptr());
        }
        if (sourceDone_ && inStart_ == inEnd_)
            return traits_type::eof();
    }
}

namespace {

XmlText Success(int result, std::string text, const char* label)
{
    return {result, std::move(text), label};
}

XmlText Failure(int result)
{
    return {result, {}, {}};
}

// `complete`: all bytes of the file were read. `owner`, when given, is the
// string that `bytes` views: texts passed on as they are take its memory
// instead of a copy, since a large file is read only once.
XmlText Decode(std::string_view bytes, bool complete, std::string* owner)
{
    auto b = [&](std::size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : -1; };
    auto keep = [&](std::size_t skip) {
        if (!owner)
            return std::string(bytes.substr(skip));
        owner->erase(0, skip);
        return std::move(*owner);
    };
    if (b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) {
        if (!complete)
            return Failure(XmlUtf8ShortRead);
        std::string text = keep(3);
        DeclareUtf8(text);
        return Success(XmlUtf8, std::move(text), "XML UTF-8");
    }
    if (b(0) == 0xFE && b(1) == 0xFF)
        return Failure(XmlUtf16BigEndian);
    if (b(0) == 0xFF && b(1) == 0xFE) {
        // Also a UTF-32 little-endian mark (FF FE 00 00), read as UTF-16.
        if (!complete || bytes.size() < 4)
            return Failure(XmlUtf16LittleEndianEmpty);
        std::string text = Utf16LeToUtf8(bytes.substr(2));
        DeclareUtf8(text);
        return Success(XmlUtf16LittleEndian, std::move(text), "XML UTF-16LE");
    }
    if (b(0) == 0x00 && b(1) == 0x00 && b(2) == 0xFE && b(3) == 0xFF)
        return Failure(XmlUtf32BigEndian);
    if (bytes.size() >= 4 && b(0) != 0 && b(1) == 0 && b(2) != 0 && b(3) == 0) {
        if (!complete)
            return Failure(XmlUtf16PatternEmpty);
        std::string text = Utf16LeToUtf8(bytes);
        DeclareUtf8(text);
        return Success(XmlUtf16Pattern, std::move(text), "XML UTF-16LE");
    }
    if (!complete)
        return Failure(XmlAnsiShortRead);
    return Success(XmlAnsi, FromDeclaredEncoding(keep(0)), "XML ANSI");
}

}  // namespace

XmlText ReadXmlText(const std::string& path)
{
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return Failure(XmlCannotOpen);
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Failure(XmlCannotOpen);
    const auto size = static_cast<std::size_t>(info.st_size);
    std::string bytes(size, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(size));
    const auto got = static_cast<std::size_t>(file.gcount());
    bytes.resize(got);
    return Decode(bytes, got == size, &bytes);
}

XmlText DecodeXmlBytes(std::string_view bytes)
{
    return Decode(bytes, true, nullptr);
}

ReaderResult KmlResultOfXmlText(int xmlTextResult)
{
    switch (xmlTextResult) {
        case XmlUtf8ShortRead:
            return ReaderResult::CannotConvertUtf8;
        case XmlUtf16BigEndian:
            return ReaderResult::CannotConvertUtf16BigEndian;
        case XmlUtf16LittleEndianEmpty:
            return ReaderResult::CannotConvertUtf16LittleEndian;
        case XmlUtf32BigEndian:
            return ReaderResult::CannotConvertUtf32BigEndian;
        case XmlUtf16PatternEmpty:
            return ReaderResult::CannotConvertUtf16Pattern;
        case XmlAnsiShortRead:
            return ReaderResult::CannotConvertAnsi;
        case XmlCannotOpen:
            return ReaderResult::CannotOpen;
        default:
            return ReaderResult::Ok;
    }
}

}  // namespace geodoc
