/*
 * Decodes BMP, TGA and JPEG bytes into tightly packed RGB or RGBA rows, bottom row first, and
 * uploads them as mipmapped OpenGL textures. LoadTexture picks a decoder from the name's last four
 * characters, reads the bytes from a file or through resources::FindResource, and runs the
 * decoder. It turns any ImageError into a message caption and text, and calls MakeTexture only
 * when decoding succeeded. The decoders touch no GL state; only MakeTexture, and through it
 * LoadTexture, need a current context.
 */
#include "engine/texture_loader.h"

#include "resources/resource_lookup.h"

#include <GL/glu.h>
#include <QFile>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

enum class Kind { Bmp, Jpeg, Tga };

// Reads a little-endian unsigned value of `size` bytes starting at `at`, highest byte first, so
// bytes 0x36 0x00 0x00 0x00 give 54. The caller must make sure that all `size` bytes exist.
std::uint32_t ReadLe(const QByteArray& bytes, qsizetype at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// Blue-green-red(-alpha) to red-green-blue(-alpha), in place.
void SwapRedBlue(std::vector<std::uint8_t>& pixels, int bytesPerPixel)
{
    // Steps one pixel at a time and swaps only its first and third bytes, so alpha stays in place.
    // The `i + 2` bound skips a trailing partial pixel.
    for (std::size_t i = 0; i + 2 < pixels.size(); i += static_cast<std::size_t>(bytesPerPixel))
        std::swap(pixels[i], pixels[i + 2]);
}

// The image stays empty; LoadTexture checks `error` before it looks at the pixels.
DecodeResult Failure(ImageError error)
{
    DecodeResult result;
    result.error = error;
    return result;
}

QString Quoted(const QString& name)
{
    return QChar('"') + name + QChar('"');
}

}  // namespace

// Accepts only "BM" files with an info header of at least 40 bytes, 24 bits per pixel, no
// compression and positive width and height. BMP stores such rows bottom up, as GL wants, so rows
// are copied in order with only their padding dropped.
DecodeResult DecodeBmp(const QByteArray& bytes)
{
    // A 14-byte file header plus a 40-byte info header; this check covers every fixed offset read
    // below, the last being bytes 46 to 49.
    constexpr qsizetype HeadersSize = 14 + 40;
    if (bytes.size() < HeadersSize)
        return Failure(ImageError::HeaderShort);
    const auto dataOffset = static_cast<qsizetype>(ReadLe(bytes, 10, 4));
    const auto infoSize = ReadLe(bytes, 14, 4);
    const auto width = static_cast<std::int32_t>(ReadLe(bytes, 18, 4));
    const auto height = static_cast<std::int32_t>(ReadLe(bytes, 22, 4));
    const auto bitCount = ReadLe(bytes, 28, 2);
    const auto compression = ReadLe(bytes, 30, 4);
    const auto coloursUsed = static_cast<qsizetype>(ReadLe(bytes, 46, 4));
    if (bytes[0] != 'B' || bytes[1] != 'M' || infoSize < 40 || bitCount != 24 || compression != 0 ||
        width <= 0 || height <= 0)
        return Failure(ImageError::BmpUnsupported);

    // The colour table follows the headers; the pixels start where the file
    // header says, which also covers the longer headers of newer writers.
    const qsizetype paletteEnd = 14 + static_cast<qsizetype>(infoSize) + 4 * coloursUsed;
    if (paletteEnd > bytes.size())
        return Failure(ImageError::PaletteShort);
    // An offset that points inside the headers is treated as unset, and the pixels are taken to
    // start right after the colour table.
    const qsizetype start = dataOffset >= HeadersSize ? dataOffset : paletteEnd;

    // Rows are stored padded to whole multiples of 4 bytes.
    const qsizetype rowBytes = static_cast<qsizetype>(width) * 3;
    // For example, a width of 5 gives rowBytes 15 and stride 16.
    const qsizetype stride = (rowBytes + 3) / 4 * 4;
    // Every row but the last needs a full stride, and the last row needs only rowBytes. The
    // division avoids multiplying height by stride. Width 5, height 3: 47 bytes are needed; with
    // 46 available, (46 - 15) / 16 = 1 < 2, so decoding fails. A start past the end makes
    // `available` -1, which also fails.
    const qsizetype available = start <= bytes.size() ? bytes.size() - start : -1;
    if (available < rowBytes || (available - rowBytes) / stride < static_cast<qsizetype>(height) - 1)
        return Failure(ImageError::DataShort);

    DecodeResult result;
    DecodedImage& image = result.image;
    image.width = width;
    image.height = height;
    image.format = GL_RGB;
    image.pixels.resize(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height));
    for (qsizetype row = 0; row < height; ++row)
        std::memcpy(image.pixels.data() + row * rowBytes, bytes.constData() + start + row * stride,
                    static_cast<std::size_t>(rowBytes));
    SwapRedBlue(image.pixels, 3);
    return result;
}

// Accepts image type 2 (uncompressed true colour) and type 10 (run-length encoded true colour),
// without a colour map, at 24 or 32 bits. Rows are kept in the order the file stores them.
DecodeResult DecodeTga(const QByteArray& bytes)
{
    constexpr qsizetype HeaderSize = 18;
    if (bytes.size() < HeaderSize)
        return Failure(ImageError::HeaderShort);
    const auto idLength = static_cast<qsizetype>(ReadLe(bytes, 0, 1));
    const auto colourMapType = ReadLe(bytes, 1, 1);
    const auto imageType = ReadLe(bytes, 2, 1);
    const auto width = static_cast<qsizetype>(ReadLe(bytes, 12, 2));
    const auto height = static_cast<qsizetype>(ReadLe(bytes, 14, 2));
    const auto depth = ReadLe(bytes, 16, 1);
    if (imageType != 2 && imageType != 10)
        return Failure(ImageError::TgaType);
    if (colourMapType != 0)
        return Failure(ImageError::TgaColourMap);
    if (depth != 24 && depth != 32)
        return Failure(ImageError::TgaDepth);
    if (width == 0 || height == 0)
        return Failure(ImageError::DataShort);

    // 3 for 24-bit pixels or 4 for 32-bit pixels; 4 also selects GL_RGBA.
    const int bytesPerPixel = static_cast<int>(depth / 8);
    const qsizetype pixelCount = width * height;
    const qsizetype imageBytes = pixelCount * bytesPerPixel;
    // The optional image identification field sits between header and pixels.
    qsizetype at = HeaderSize + idLength;

    DecodeResult result;
    DecodedImage& image = result.image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.format = bytesPerPixel == 4 ? GL_RGBA : GL_RGB;
    if (imageType == 2) {
        // Testing `at > bytes.size()` first keeps the subtraction from going negative when the ID
        // field runs past the end of the data.
        if (at > bytes.size() || bytes.size() - at < imageBytes)
            return Failure(ImageError::DataShort);
        image.pixels.assign(bytes.constData() + at, bytes.constData() + at + imageBytes);
    } else {
        qsizetype produced = 0;
        while (produced < pixelCount) {
            if (at >= bytes.size())
                return Failure(ImageError::DataShort);
            // With the high bit set, the packet is a run: one pixel repeated (header - 127) times,
            // so 0x83 gives 4. Otherwise it is raw: header + 1 pixels follow, so 0x02 gives 3.
            const auto header = static_cast<std::uint8_t>(bytes[at++]);
            const bool run = header >= 128;
            const qsizetype count = run ? header - 127 : header + 1;
            // A run packet carries one pixel whatever its count.
            const qsizetype packetBytes = run ? bytesPerPixel : count * bytesPerPixel;
            // A packet that overruns the image or the data is corrupt.
            if (count > pixelCount - produced || bytes.size() - at < packetBytes)
                return Failure(ImageError::DataShort);
            const auto* source = reinterpret_cast<const std::uint8_t*>(bytes.constData() + at);
            if (run) {
                for (qsizetype i = 0; i < count; ++i)
                    image.pixels.insert(image.pixels.end(), source, source + bytesPerPixel);
            } else {
                image.pixels.insert(image.pixels.end(), source, source + packetBytes);
            }
            at += packetBytes;
            produced += count;
        }
    }
    // Both kinds of TGA data are blue, green, red (and alpha); this puts red first.
    SwapRedBlue(image.pixels, bytesPerPixel);
    return result;
}

// Qt's JPEG reader decodes the image. Converting to RGBA8888 always yields four bytes per pixel,
// so the result is GL_RGBA whatever the source layout.
DecodeResult DecodeJpeg(const QByteArray& bytes)
{
    QImage decoded;
    if (!decoded.loadFromData(bytes, "JPEG") || decoded.isNull())
        return Failure(ImageError::Undecodable);
    const QImage rgba = decoded.convertToFormat(QImage::Format_RGBA8888);

    DecodeResult result;
    DecodedImage& image = result.image;
    image.width = rgba.width();
    image.height = rgba.height();
    image.format = GL_RGBA;
    // The copy goes row by row through constScanLine, so any line padding in the QImage is not
    // copied.
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    image.pixels.resize(rowBytes * static_cast<std::size_t>(image.height));
    // QImage rows run top down; GL wants the bottom row first.
    for (int row = 0; row < image.height; ++row)
        std::memcpy(image.pixels.data() + static_cast<std::size_t>(row) * rowBytes,
                    rgba.constScanLine(image.height - 1 - row), rowBytes);
    return result;
}

// Leaves the new texture bound to GL_TEXTURE_2D and sets the unit's environment to modulate, so
// the current colour tints the image.
GLuint MakeTexture(int width, int height, GLenum format, const std::uint8_t* data)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // The rows are tightly packed, whatever their width.
    GLint alignment = 4;
    // Saves the caller's unpack alignment and restores it after the upload. Without the temporary
    // 1, an RGB row whose length is not a multiple of 4 would be read as padded.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // 3 is the component count for RGB. gluBuild2DMipmaps also rescales sizes that are not powers
    // of two before it builds the levels.
    gluBuild2DMipmaps(GL_TEXTURE_2D, format == GL_RGBA ? GL_RGBA : 3, width, height, format, GL_UNSIGNED_BYTE,
                      data);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return texture;
}

// `texture` is written only on success; on every failure it keeps the caller's value.
bool LoadTexture(std::string_view name, GLuint& texture, bool fromResource, TextureFailure* failure)
{
    // Fills `failure` only when the caller passed one, and returns false so that each branch can
    // simply return its result.
    const auto fail = [failure](const QString& caption, const QString& text) {
        if (failure)
            *failure = {caption, text};
        return false;
    };
    const QString fullName = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    // "logo.Jpg" gives ".JPG". A name ending in ".jpeg" gives "JPEG", matches nothing and fails
    // without a message.
    const QString ending = fullName.right(4).toUpper();
    Kind kind;
    if (ending == QLatin1String(".BMP"))
        kind = Kind::Bmp;
    else if (ending == QLatin1String(".JPG"))
        kind = Kind::Jpeg;
    else if (ending == QLatin1String(".TGA"))
        kind = Kind::Tga;
    else
        return false;

    // Despite its wording, this caption is also used for JPEG errors and for short resource data.
    const QString unit = QStringLiteral("BMP Unit");
    const QString tgaError = QStringLiteral("TGA File Error");
    // Messages name the resource, or the file as given.
    const QString shown = fromResource ? fullName.section(QChar('.'), 0, 0) : fullName;

    QByteArray bytes;
    if (fromResource) {
        bytes = resources::FindResource(shown.toStdString());
        // An empty result counts as a missing resource.
        if (bytes.isEmpty()) {
            const QString caption = kind == Kind::Bmp    ? QStringLiteral("BMP Texture")
                                    : kind == Kind::Jpeg ? QStringLiteral("JPG Texture")
                                                         : QStringLiteral("TGA Texture");
            return fail(caption, QStringLiteral("File not found in resource - ") + shown);
        }
    } else {
        QFile file(fullName);
        if (!file.open(QIODevice::ReadOnly)) {
            if (kind == Kind::Bmp)
                return fail(unit, QStringLiteral("Error opening ") + shown);
            if (kind == Kind::Jpeg)
                return fail(unit, QStringLiteral("Couldn't load JPG - ") + Quoted(shown));
            return fail(QStringLiteral("TGA Texture"), QStringLiteral("File not found  - ") + shown);
        }
        // If the read stops early, the short data is reported by the decoder below as a short
        // header or short data.
        bytes = file.readAll();
    }

    const DecodeResult decoded = kind == Kind::Bmp    ? DecodeBmp(bytes)
                                 : kind == Kind::Jpeg ? DecodeJpeg(bytes)
                                                      : DecodeTga(bytes);
    // The three "short" errors share one set of messages, chosen first by source, then by kind;
    // only a file BMP tells a short palette apart.
    switch (decoded.error) {
        case ImageError::None:
            break;
        case ImageError::HeaderShort:
        case ImageError::PaletteShort:
        case ImageError::DataShort:
            if (fromResource)
                return fail(unit, QStringLiteral("Unable to read from resource - ") + shown);
            if (kind == Kind::Tga)
                return fail(tgaError, QStringLiteral("Couldn't read file ") + Quoted(shown) + QChar('.'));
            if (decoded.error == ImageError::PaletteShort)
                return fail(unit, QStringLiteral("Error reading palette"));
            return fail(unit, QStringLiteral("Error reading bitmap data"));
        case ImageError::BmpUnsupported:
            return fail(unit, QStringLiteral("Couldn't load ") + Quoted(shown) +
                                  QStringLiteral(". Only uncompressed 24 bit BMP files supported."));
        case ImageError::TgaType:
            return fail(tgaError, QStringLiteral("Couldn't load ") + Quoted(shown) +
                                      QStringLiteral(". Only 24 and 32bit TGA supported."));
        case ImageError::TgaColourMap:
            return fail(tgaError, QStringLiteral("Couldn't load ") + Quoted(shown) +
                                      QStringLiteral(". Colormapped TGA files not supported."));
        case ImageError::TgaDepth:
            return fail(tgaError, QStringLiteral("Couldn't load ") + Quoted(shown) +
                                      QStringLiteral(". Only 24 and 32 bit TGA files supported."));
        case ImageError::Undecodable:
            return fail(unit, (fromResource ? QStringLiteral("Couldn't load JPG Resource - ")
                                            : QStringLiteral("Couldn't load JPG - ")) +
                                  Quoted(shown));
    }

    const DecodedImage& image = decoded.image;
    // The only place where `texture` is assigned.
    texture = MakeTexture(image.width, image.height, image.format, image.pixels.data());
    return true;
}

}  // namespace engine
