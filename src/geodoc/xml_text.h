#pragma once
// Reading an XML source file into the text the XML parser gets, recognising
// its encoding by the byte-order mark or the zero bytes of UTF-16.
//
// The text is UTF-8 (UTF-16 is converted; a file without mark that declares
// another encoding, such as windows-1250 or ISO-8859-1, is transcoded and its
// declaration then names UTF-8). A file without mark and without such a
// declaration is passed on unchanged, so the parser reads it as UTF-8.
// Hand the text to pugixml with its default encoding detection.
#include <array>
#include <istream>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

#include "geodoc/reader_result.h"

namespace geodoc {

// Results of ReadXmlText.
enum XmlTextResult : int {
    XmlUtf8 = 1,               // UTF-8 byte-order mark, read
    XmlUtf8ShortRead = -1,     // UTF-8 byte-order mark, body not fully read
    XmlUtf16BigEndian = -2,    // UTF-16 big-endian mark: not supported
    XmlUtf16LittleEndian = 3,  // UTF-16 little-endian mark, converted
    XmlUtf16LittleEndianEmpty = -3,
    XmlUtf32BigEndian = -4,  // UTF-32 big-endian mark: not supported
    XmlUtf16Pattern = 6,     // no mark, UTF-16 little-endian zero pattern, converted
    XmlUtf16PatternEmpty = -6,
    XmlAnsi = 7,  // no mark, 8-bit text
    XmlAnsiShortRead = -7,
    XmlCannotOpen = -10,
};

struct XmlText {
    int Result = XmlCannotOpen;
    std::string Text;   // the parser's input; empty on failure
    std::string Label;  // "XML UTF-8", "XML UTF-16LE" or "XML ANSI"; empty on failure
};

XmlText ReadXmlText(const std::string& path);

// The same for a source already in memory (a KML document inflated from a
// KMZ archive); it cannot give the short-read and open failures.
XmlText DecodeXmlBytes(std::string_view bytes);

// The encoding a text without byte-order mark is transcoded from by
// ReadXmlText and DecodeXmlBytes, judged from the start of the text (which
// must hold the whole XML declaration): none when the text is taken as it is
// or the encoding is unknown.
std::optional<std::string> TranscodedEncoding(std::string_view head);

// The start of a stream, long enough for the XML declaration; the stream is
// left at its start.
std::string PeekXmlHead(std::istream& source);

// Reads a source piece by piece transcoded to UTF-8 exactly as the whole
// text would be (bytes the encoding does not define become U+FFFD), so that
// a large file in a declared encoding can be streamed. The declaration
// itself is passed on as it stands.
class Utf8TranscodingBuffer : public std::streambuf {
public:
    // Null when iconv does not know `encoding`.
    static std::unique_ptr<Utf8TranscodingBuffer> Open(std::istream& source, const std::string& encoding);
    // A buffer over a source whose start `head` (see PeekXmlHead) declares
    // an encoding the whole reading would transcode from; else null.
    static std::unique_ptr<Utf8TranscodingBuffer> ForDeclaredEncoding(std::istream& source,
                                                                      std::string_view head);
    ~Utf8TranscodingBuffer() override;
    Utf8TranscodingBuffer(const Utf8TranscodingBuffer&) = delete;
    Utf8TranscodingBuffer& operator=(const Utf8TranscodingBuffer&) = delete;

protected:
    int_type underflow() override;

private:
    Utf8TranscodingBuffer(std::istream& source, void* converter);

    static constexpr std::size_t Chunk = 64 * 1024;
    std::istream& source_;
    void* converter_;  // iconv_t
    std::array<char, Chunk> in_{};
    std::size_t inStart_ = 0;
    std::size_t inEnd_ = 0;
    bool sourceDone_ = false;
    std::array<char, 4 * Chunk> out_{};
};

// The KML reader's result for a failed ReadXmlText (CannotConvertUtf8 ..
// CannotOpen); Ok for the results that succeed.
ReaderResult KmlResultOfXmlText(int xmlTextResult);

}  // namespace geodoc
