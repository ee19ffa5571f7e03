#include "engine/gl_text.h"

#include "util/cp1252.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr int FontLists = 255;
constexpr int FirstCode = 32;
constexpr int LastCode = 253;

// What the built font measures; advances by font code.
struct FontMeasures {
    std::array<int, 256> Advance{};
    int Ascent = 0;
    int Descent = 0;
};
FontMeasures measures;
double textScale = 1;

QFont BitmapFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(FontPixels * textScale))));
    font.setWeight(QFont::Medium);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Compiles one glyph as a glBitmap whose origin is the pen position on the
// baseline; rows go bottom up, one bit per pixel, most significant first.
void CompileGlyph(GLuint list, const QFont& font, const QFontMetrics& metrics, QChar ch)
{
    const int advance = metrics.horizontalAdvance(ch);
    const QRect bounds = metrics.boundingRect(ch);
    const int left = std::min(0, bounds.left());
    const int width = std::max(advance, bounds.right() + 1) - left;
    const int height = metrics.ascent() + metrics.descent();

    std::vector<GLubyte> bits;
    if (width > 0 && height > 0 && !ch.isSpace()) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(-left, metrics.ascent(), QString(ch));
        painter.end();

        const int rowBytes = (width + 7) / 8;
        bits.assign(static_cast<std::size_t>(rowBytes * height), 0);
        for (int row = 0; row < height; ++row) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(height - 1 - row));
            for (int x = 0; x < width; ++x)
                if (qGreen(line[x]) > 127)
                    bits[static_cast<std::size_t>(row * rowBytes + x / 8)] |= 0x80 >> (x % 8);
        }
    }

    // A blank glyph still needs a bitmap: Mesa drops the pen move of an
    // empty one compiled into a list.
    const bool blank = bits.empty();
    const GLubyte none = 0;
    glNewList(list, GL_COMPILE);
    glBitmap(blank ? 1 : width, blank ? 1 : height, static_cast<GLfloat>(-left),
             static_cast<GLfloat>(metrics.descent()), static_cast<GLfloat>(advance), 0,
             blank ? &none : bits.data());
    glEndList();
}

// The text as font codes; codes below 32 have no list of the font.
std::string FontCodes(std::string_view utf8)
{
    std::string codes = util::Utf8ToCp1252(utf8);
    std::erase_if(codes, [](char c) { return static_cast<unsigned char>(c) < FirstCode; });
    return codes;
}

void CallLists(std::string_view utf8)
{
    const std::string codes = FontCodes(utf8);
    glPushAttrib(GL_LIST_BIT);
    glListBase(FontListBase - FirstCode);
    glCallLists(static_cast<GLsizei>(codes.size()), GL_UNSIGNED_BYTE, codes.data());
    glPopAttrib();
}

}  // namespace

void BuildFont()
{
    FontListBase = glGenLists(FontLists);
    const QFont font = BitmapFont();
    const QFontMetrics metrics(font);
    measures = {};
    measures.Ascent = metrics.ascent();
    measures.Descent = metrics.descent();
    // Glyph rows are byte-aligned; the pixel store is read while compiling.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    for (int code = FirstCode; code <= LastCode; ++code) {
        const char32_t cp = util::Cp1252ToUnicode(static_cast<unsigned char>(code));
        // Undefined codes (and DEL) keep an empty list: they draw nothing.
        if (cp == 0 || cp == 0x7F)
            continue;
        const QChar ch(static_cast<char16_t>(cp));
        CompileGlyph(FontListBase + static_cast<GLuint>(code - FirstCode), font, metrics, ch);
        measures.Advance[static_cast<std::size_t>(code)] = metrics.horizontalAdvance(ch);
    }
    glPopClientAttrib();
}

void KillFont()
{
    if (FontListBase != 0)
        glDeleteLists(FontListBase, FontLists);
    FontListBase = 0;
}

void SetTextScale(double scale)
{
    if (scale == textScale)
        return;
    textScale = scale;
    if (FontListBase != 0) {
        KillFont();
        BuildFont();
    }
}

double TextScale()
{
    return textScale;
}

int TextWidth(std::string_view text)
{
    int width = 0;
    for (const char c : FontCodes(text))
        width += measures.Advance[static_cast<unsigned char>(c)];
    return width;
}

int TextAscent()
{
    return measures.Ascent;
}

int TextDescent()
{
    return measures.Descent;
}

void TextOut2D(int x, int y, std::string_view text)
{
    glRasterPos2i(x, y);
    CallLists(text);
}

void TextOut3D(std::string_view text, float x, float y, float z)
{
    glRasterPos3f(x, y, z);
    CallLists(text);
}

}  // namespace engine
