#include "geodoc/xml_text.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <clocale>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

namespace geodoc {
namespace {

const std::string Dir = VELTRANO_FIXTURES "/geodoc/xml/";

// What the parser makes of the text: the <name> of the <kml> root.
std::string ParsedName(const std::string& text)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed)
        return std::string("parse error: ") + parsed.description();
    return doc.child("kml").child_value("name");
}

TEST(ReadXmlText, RecognisesEveryEncodingBranch)
{
    struct Case {
        const char* file;
        int result;
        const char* label;
        const char* name;  // the parsed <name>, or null when not checked
    };
    const Case cases[] = {
        {"utf8_bom.kml", XmlUtf8, "XML UTF-8", "Zürich"},
        // The mark wins over a declaration that names another encoding.
        {"utf8_bom_latin1_declared.kml", XmlUtf8, "XML UTF-8", "Zürich"},
        {"utf16be_bom.kml", XmlUtf16BigEndian, "", nullptr},
        {"utf16le_bom.kml", XmlUtf16LittleEndian, "XML UTF-16LE", "Zürich \U0001D11E"},
        {"utf16le_bom_only.kml", XmlUtf16LittleEndianEmpty, "", nullptr},
        {"utf32be_bom.kml", XmlUtf32BigEndian, "", nullptr},
        // FF FE is tested first: UTF-32 little-endian passes as UTF-16.
        {"utf32le_bom.kml", XmlUtf16LittleEndian, "XML UTF-16LE", nullptr},
        {"utf16le_no_mark.kml", XmlUtf16Pattern, "XML UTF-16LE", "Zürich"},
        // UTF-8 without mark is labelled ANSI but still read as UTF-8.
        {"utf8_no_mark.kml", XmlAnsi, "XML ANSI", "Zürich"},
        {"no_declaration.kml", XmlAnsi, "XML ANSI", "Zürich"},
        {"windows1250.kml", XmlAnsi, "XML ANSI", "Žluťoučký kůň"},
        {"latin1.kml", XmlAnsi, "XML ANSI", "Zürich"},
        {"windows1252_undefined_byte.kml", XmlAnsi, "XML ANSI", "A\uFFFDB €"},
        {"unknown_encoding.kml", XmlAnsi, "XML ANSI", "Zürich"},
        // An empty declaration is none: UTF-8, not the locale's character set.
        {"empty_encoding.kml", XmlAnsi, "XML ANSI", "Zürich"},
        {"empty.kml", XmlAnsi, "XML ANSI", nullptr},
        {"no_such_file.kml", XmlCannotOpen, "", nullptr},
        {"", XmlCannotOpen, "", nullptr},  // the folder itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const XmlText xml = ReadXmlText(Dir + c.file);
        EXPECT_EQ(xml.Result, c.result);
        EXPECT_EQ(xml.Label, c.label);
        if (c.result < 0) {
            EXPECT_EQ(xml.Text, "");
        }
        if (c.name) {
            EXPECT_EQ(ParsedName(xml.Text), c.name);
        }
    }
}

TEST(ReadXmlText, ConvertedTextsDeclareUtf8)
{
    for (const char* file :
         {"utf16le_bom.kml", "utf16le_no_mark.kml", "windows1250.kml", "utf8_bom_latin1_declared.kml"}) {
        const std::string text = ReadXmlText(Dir + file).Text;
        EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", 0), 0u) << file;
    }
    // Texts passed on unchanged keep their declaration.
    const std::string unknown = ReadXmlText(Dir + "unknown_encoding.kml").Text;
    EXPECT_NE(unknown.find("x-no-such-encoding"), std::string::npos);
}

// Sets LC_CTYPE for one scope; false from Set when the system lacks it.
class CtypeLocale {
public:
    CtypeLocale() : saved_(std::setlocale(LC_CTYPE, nullptr)) {}
    CtypeLocale(const CtypeLocale&) = delete;
    CtypeLocale& operator=(const CtypeLocale&) = delete;
    ~CtypeLocale() { std::setlocale(LC_CTYPE, saved_.c_str()); }
    bool Set(const char* name) { return std::setlocale(LC_CTYPE, name) != nullptr; }

private:
    std::string saved_;
};

// iconv takes an empty name, or one that is only options ("//TRANSLIT"),
// as the locale's character set: such declarations must give the same text
// in every locale, the UTF-8 that a missing declaration gives.
TEST(DecodeXmlBytes, DeclarationsNamingNoEncodingReadAsUtf8InEveryLocale)
{
    const std::string file = ReadXmlText(Dir + "empty_encoding.kml").Text;
    CtypeLocale locale;
    for (const char* name : {"C", "C.UTF-8"}) {
        if (!locale.Set(name)) {
            ADD_FAILURE() << "no locale " << name;  // C.UTF-8 is part of glibc
            continue;
        }
        for (const char* encoding : {"", "//TRANSLIT", "/", "-", " latin1"}) {
            SCOPED_TRACE(std::string(name) + " encoding=\"" + encoding + "\"");
            const std::string text = std::string("<?xml version=\"1.0\" encoding=\"") + encoding +
                                     "\"?><kml><name>Zürich</name></kml>";
            const XmlText xml = DecodeXmlBytes(text);
            EXPECT_EQ(xml.Result, XmlAnsi);
            EXPECT_EQ(xml.Text, text);
        }
        EXPECT_EQ(ReadXmlText(Dir + "empty_encoding.kml").Text, file) << name;
        EXPECT_EQ(ParsedName(file), "Zürich");
    }
}

TEST(DecodeXmlBytes, MarksPatternsAndSurrogates)
{
    // An unpaired surrogate becomes U+FFFD; an odd last byte is dropped.
    const std::string lone(
        "\xFF\xFE"
        "A\0"
        "\x00\xD8"
        "B\0"
        "C",
        9);
    const XmlText a = DecodeXmlBytes(lone);
    EXPECT_EQ(a.Result, XmlUtf16LittleEndian);
    EXPECT_EQ(a.Text, "A\uFFFDB");
    // The zero pattern needs four bytes: "A\0" alone is 8-bit text.
    EXPECT_EQ(DecodeXmlBytes(std::string("A\0", 2)).Result, XmlAnsi);
    EXPECT_EQ(DecodeXmlBytes(std::string("AB\0\0", 4)).Result, XmlAnsi);
    EXPECT_EQ(DecodeXmlBytes(std::string("A\0B\0", 4)).Text, "AB");
    // FF FE with less than one code unit after it.
    EXPECT_EQ(DecodeXmlBytes("\xFF\xFE"
                             "A")
                  .Result,
              XmlUtf16LittleEndianEmpty);
    // A processing instruction named like the declaration is not one.
    const std::string pi = "<?xml-stylesheet encoding=\"latin1\"?><kml/>";
    EXPECT_EQ(DecodeXmlBytes(pi).Text, pi);
}

TEST(KmlResultOfXmlText, MapsFailuresToReaderCodes)
{
    const std::pair<int, int> cases[] = {
        {XmlUtf8, 1},
        {XmlUtf16LittleEndian, 1},
        {XmlUtf16Pattern, 1},
        {XmlAnsi, 1},
        {XmlUtf8ShortRead, -40},
        {XmlUtf16BigEndian, -42},
        {XmlUtf16LittleEndianEmpty, -43},
        {XmlUtf32BigEndian, -45},
        {XmlUtf16PatternEmpty, -48},
        {XmlAnsiShortRead, -49},
        {XmlCannotOpen, -50},
    };
    for (const auto& [xml, kml] : cases)
        EXPECT_EQ(ResultCode(KmlResultOfXmlText(xml)), kml) << xml;
}

}  // namespace
}  // namespace geodoc

namespace geodoc {
namespace {

// Read piece by piece, a declared multibyte encoding gives the same text as
// the whole conversion, also where a character, an undefined byte or a cut
// last character falls across the pieces.
TEST(Utf8TranscodingBuffer, AgreesWithTheWholeConversion)
{
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"SHIFT_JIS\"?>";
    std::string body = "<gpx>";
    for (int i = 0; i < 50000; ++i) {
        body += "\x93\xfa\x96\x7b";  // two Shift_JIS characters
        if (i % 997 == 0)
            body += "\x80";  // undefined in Shift_JIS
        if (i % 1009 == 0)
            body += "a";  // shifts the characters against the pieces
    }
    body += "</gpx>\x93";  // a lead byte without its second byte
    const std::string text = declaration + body;
    ASSERT_EQ(TranscodedEncoding(text.substr(0, 100)), std::optional<std::string>("SHIFT_JIS"));

    std::istringstream source(text);
    const auto buffer = Utf8TranscodingBuffer::Open(source, "SHIFT_JIS");
    ASSERT_NE(buffer, nullptr);
    std::istream in(buffer.get());
    const std::string streamed(std::istreambuf_iterator<char>(in), {});

    const XmlText whole = DecodeXmlBytes(text);
    ASSERT_EQ(whole.Result, XmlAnsi);
    const std::size_t body8 = whole.Text.find("?>") + 2;
    ASSERT_EQ(streamed.substr(0, declaration.size()), declaration);
    EXPECT_TRUE(streamed.substr(declaration.size()) == whole.Text.substr(body8));
    EXPECT_NE(streamed.find("\xE6\x97\xA5\xE6\x9C\xAC"), std::string::npos);  // the characters in UTF-8
}

TEST(TranscodedEncoding, OnlyWhatTheWholeReadingTranscodes)
{
    const struct {
        const char* head;
        std::optional<std::string> encoding;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><gpx/>", "ISO-8859-1"},
        {"<?xml version=\"1.0\" encoding='windows-1252'?>", "windows-1252"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", std::nullopt},
        {"<?xml version=\"1.0\"?>", std::nullopt},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", std::nullopt},  // the mark wins
        {"<?xml version=\"1.0\" encoding=\"no-such-encoding\"?>", std::nullopt},
        {"<?xml version=\"1.0\" encoding=\"//TRANSLIT\"?>", std::nullopt},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"", std::nullopt},  // the declaration not complete
        {"<gpx/>", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        EXPECT_EQ(TranscodedEncoding(c.head), c.encoding);
    }
}

}  // namespace
}  // namespace geodoc
