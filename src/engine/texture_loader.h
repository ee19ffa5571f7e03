#pragma once
// Turns a BMP, JPEG or TGA image, from a file or a built-in resource, into
// an OpenGL texture that the current colour tints (the start-screen logo).
#include <GL/gl.h>
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// Why an image could not be loaded, as the user is told it: the caption and
// the text of a message box.
struct TextureFailure {
    QString caption;
    QString text;
};

// Loads the named image into a new texture. The kind comes from the last four
// characters of the name (".bmp", ".jpg" or ".tga", any case); other names
// fail silently (failure stays empty). From a resource, the resource is the
// part of the name before its first "." ("MainLogo.jpg" is resource
// MAINLOGO); otherwise the name is a file path. On every other failure the
// result is false, no texture is made and failure says why. Needs a current
// GL context.
bool LoadTexture(std::string_view name, GLuint& texture, bool fromResource,
                 TextureFailure* failure = nullptr);

// A new texture from tightly packed GL_RGB or GL_RGBA rows, bottom row first:
// linear filters, mipmaps and the modulate environment.
GLuint MakeTexture(int width, int height, GLenum format, const std::uint8_t* data);

// Decoding, apart from GL. Pixels are red, green, blue (and alpha), rows
// tightly packed from the bottom row up.
struct DecodedImage {
    int width = 0;
    int height = 0;
    GLenum format = GL_RGB;
    std::vector<std::uint8_t> pixels;
};

enum class ImageError {
    None,
    HeaderShort,     // the file ends inside its headers
    PaletteShort,    // BMP colour table shorter than announced
    DataShort,       // pixel data shorter than announced
    BmpUnsupported,  // a BMP that is not uncompressed 24-bit
    TgaType,         // TGA image type other than 2 or 10
    TgaColourMap,    // TGA with a colour map
    TgaDepth,        // TGA pixel depth other than 24 or 32
    Undecodable,     // JPEG the decoder rejects
};

struct DecodeResult {
    DecodedImage image;
    ImageError error = ImageError::None;
};

DecodeResult DecodeBmp(const QByteArray& bytes);
DecodeResult DecodeTga(const QByteArray& bytes);
DecodeResult DecodeJpeg(const QByteArray& bytes);

}  // namespace engine
