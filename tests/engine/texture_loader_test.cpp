// Texture images from files and resources: decoding, the texture made, and
// what is said for each kind of bad input.
#include "engine/texture_loader.h"

#include "support/gl_test_context.h"

#include <gtest/gtest.h>

#include <QFile>

#include <string>
#include <vector>

namespace {

using engine::ImageError;

// Fixtures ends in "/", so a name joins it by plain concatenation. The tables below also use it to
// build full paths for rows read from files.
const std::string Fixtures = VELTRANO_FIXTURES "/images/";

// A file that fails to open is reported as a test failure naming it, but the test goes on with
// whatever readAll returns. The decoder under test then sees that input.
QByteArray Fixture(const std::string& name)
{
    QFile file(QString::fromStdString(Fixtures + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

using Pixels = std::vector<std::uint8_t>;

// The fixtures' 3 x 2 picture, bottom row first, red-green-blue.
const Pixels Rgb3x2 = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};

// All three fixtures decode to the same 18 bytes (3 columns x 2 rows x 3 channels). The 12-byte
// padded BMP rows (9 bytes rounded up to a multiple of 4) leave no padding in the output.
TEST(DecodeImage, ReadsPixelsBottomRowFirstAsRgb)
{
    // The function pointer lets each row choose the decoder, so one loop checks both BMP and TGA.
    struct Case {
        const char* file;
        engine::DecodeResult (*decode)(const QByteArray&);
    };
    const Case cases[] = {
        {"rgb_3x2.bmp", engine::DecodeBmp},     // rows padded to 12 bytes
        {"rgb_3x2_v5.bmp", engine::DecodeBmp},  // longer information header
        {"rgb_3x2.tga", engine::DecodeTga},     // with an image ID field
    };
    for (const Case& c : cases) {
        const engine::DecodeResult result = c.decode(Fixture(c.file));
        // An ASSERT inside the loop returns from the whole test, so a failed decode stops the
        // later rows from being checked.
        ASSERT_EQ(result.error, ImageError::None) << c.file;
        EXPECT_EQ(result.image.width, 3) << c.file;
        EXPECT_EQ(result.image.height, 2) << c.file;
        EXPECT_EQ(result.image.format, static_cast<GLenum>(GL_RGB)) << c.file;
        EXPECT_EQ(result.image.pixels, Rgb3x2) << c.file;
    }
}

TEST(DecodeImage, RunLengthTgaExpandsRunsAndRawPackets)
{
    const engine::DecodeResult result = engine::DecodeTga(Fixture("rgba_4x2_rle.tga"));
    ASSERT_EQ(result.error, ImageError::None);
    EXPECT_EQ(result.image.format, static_cast<GLenum>(GL_RGBA));
    // The expected buffer is the 4 x 2 picture as 8 texels of 4 bytes, bottom row first: a a a b,
    // then c a b b. The alpha values 128 and 0 show that the fourth channel is kept as stored.
    const Pixels a = {200, 100, 50, 255}, b = {1, 2, 3, 128}, c = {9, 8, 7, 0};
    Pixels expected;
    for (const Pixels* p : {&a, &a, &a, &b, &c, &a, &b, &b})
        expected.insert(expected.end(), p->begin(), p->end());
    EXPECT_EQ(result.image.pixels, expected);
}

TEST(DecodeImage, JpegBecomesOpaqueRgbaBottomRowFirst)
{
    const engine::DecodeResult result = engine::DecodeJpeg(Fixture("logo_quadrants.jpg"));
    ASSERT_EQ(result.error, ImageError::None);
    ASSERT_EQ(result.image.width, 400);
    ASSERT_EQ(result.image.height, 400);
    // The decoder stores the bottom row first, so at() takes row 0 at the bottom. For example,
    // at(100, 300) starts at byte (300 * 400 + 100) * 4 = 480400, in the upper half of the
    // picture.
    const auto at = [&](int x, int row) {
        const std::size_t i = (static_cast<std::size_t>(row) * 400 + x) * 4;
        return Pixels(result.image.pixels.begin() + i, result.image.pixels.begin() + i + 4);
    };
    // Each colour channel may differ by up to 11 because JPEG loses detail, but alpha must be
    // exactly 255. The uint8 values are promoted to int, so the subtractions can go negative
    // before std::abs.
    const auto near = [](const Pixels& p, int r, int g, int b) {
        return std::abs(p[0] - r) < 12 && std::abs(p[1] - g) < 12 && std::abs(p[2] - b) < 12 && p[3] == 255;
    };
    EXPECT_TRUE(near(at(100, 100), 30, 30, 230));    // bottom left: blue
    EXPECT_TRUE(near(at(300, 100), 240, 240, 240));  // bottom right: white
    EXPECT_TRUE(near(at(100, 300), 230, 30, 30));    // top left: red
    EXPECT_TRUE(near(at(300, 300), 30, 200, 30));    // top right: green
}

// A JPEG given to the BMP decoder yields BmpUnsupported, while a BMP given to the JPEG decoder
// yields Undecodable. Short BMPs are told apart by which part ran out: header, palette or data.
TEST(DecodeImage, BadInputIsTold)
{
    struct Case {
        const char* file;
        engine::DecodeResult (*decode)(const QByteArray&);
        ImageError error;
    };
    const Case cases[] = {
        {"header_short.bmp", engine::DecodeBmp, ImageError::HeaderShort},
        {"palette_short.bmp", engine::DecodeBmp, ImageError::PaletteShort},
        {"data_short.bmp", engine::DecodeBmp, ImageError::DataShort},
        {"indexed_8bit.bmp", engine::DecodeBmp, ImageError::BmpUnsupported},
        {"logo_quadrants.jpg", engine::DecodeBmp, ImageError::BmpUnsupported},
        {"header_short.tga", engine::DecodeTga, ImageError::HeaderShort},
        {"truncated.tga", engine::DecodeTga, ImageError::DataShort},
        {"rle_overrun.tga", engine::DecodeTga, ImageError::DataShort},
        {"colour_mapped.tga", engine::DecodeTga, ImageError::TgaType},
        {"with_colour_map.tga", engine::DecodeTga, ImageError::TgaColourMap},
        {"depth16.tga", engine::DecodeTga, ImageError::TgaDepth},
        {"broken.jpg", engine::DecodeJpeg, ImageError::Undecodable},
        {"rgb_3x2.bmp", engine::DecodeJpeg, ImageError::Undecodable},
    };
    // EXPECT rather than ASSERT, so every row is checked even after one fails.
    for (const Case& c : cases)
        EXPECT_EQ(c.decode(Fixture(c.file)).error, c.error) << c.file;
}

// Each test gets a new 40 x 20 context. If the context is invalid, the fatal failure in SetUp
// skips the test body, so no GL call runs without one.
class LoadTextureTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gl.Valid()); }
    GlTestContext gl{40, 20};
};

// Resource rows give a name with its ending. File rows give full paths, including an upper-case
// ".TGA" ending.
TEST_F(LoadTextureTest, GoodImagesMakeATextureWithoutMessage)
{
    struct Case {
        std::string name;
        bool fromResource;
    };
    const Case cases[] = {
        {"TestBmp.bmp", true},
        {"TestTga.tga", true},
        {"Logo.jpg", true},
        {"LOGO.data.JPG", true},  // the resource is the part before the first "."
        {Fixtures + "rgb_3x2.bmp", false},
        {Fixtures + "rgb_3x2.TGA", false},
        {Fixtures + "logo_quadrants.jpg", false},
    };
    for (const Case& c : cases) {
        // Only file rows can be skipped, and only when the file is absent; resource rows always
        // run.
        if (!c.fromResource && !QFile::exists(QString::fromStdString(c.name)))
            continue;  // a file system that tells case apart has no "rgb_3x2.TGA"
        GLuint texture = 0;
        engine::TextureFailure failure;
        // On success the name is nonzero and glIsTexture confirms it is a live texture in this
        // context. Each texture is deleted afterwards, so no row sees another row's texture.
        EXPECT_TRUE(engine::LoadTexture(c.name, texture, c.fromResource, &failure)) << c.name;
        EXPECT_NE(texture, 0u) << c.name;
        EXPECT_TRUE(glIsTexture(texture)) << c.name;
        EXPECT_TRUE(failure.text.isEmpty()) << c.name;
        glDeleteTextures(1, &texture);
    }
}

TEST_F(LoadTextureTest, BadInputSaysWhyAndMakesNoTexture)
{
    const std::string missing = Fixtures + "missing";
    struct Case {
        std::string name;
        bool fromResource;
        QString caption;
        QString text;
    };
    const auto file = [](const std::string& name) { return QString::fromStdString(Fixtures + name); };
    // Caption and text are compared exactly, spacing and quotes included. Resource messages give
    // the part of the name before the dot, as "Nothing" shows. A short BMP header read from a file
    // gives the same text as short bitmap data.
    const Case cases[] = {
        {"Nothing.bmp", true, "BMP Texture", "File not found in resource - Nothing"},
        {"Nothing.jpg", true, "JPG Texture", "File not found in resource - Nothing"},
        {"Nothing.tga", true, "TGA Texture", "File not found in resource - Nothing"},
        {"ShortBmp.bmp", true, "BMP Unit", "Unable to read from resource - ShortBmp"},
        {"ShortTga.tga", true, "BMP Unit", "Unable to read from resource - ShortTga"},
        {"Broken.jpg", true, "BMP Unit", "Couldn't load JPG Resource - \"Broken\""},
        {missing + ".bmp", false, "BMP Unit", "Error opening " + file("missing.bmp")},
        {missing + ".jpg", false, "BMP Unit", "Couldn't load JPG - \"" + file("missing.jpg") + "\""},
        {missing + ".tga", false, "TGA Texture", "File not found  - " + file("missing.tga")},
        {Fixtures + "palette_short.bmp", false, "BMP Unit", "Error reading palette"},
        {Fixtures + "data_short.bmp", false, "BMP Unit", "Error reading bitmap data"},
        {Fixtures + "header_short.bmp", false, "BMP Unit", "Error reading bitmap data"},
        {Fixtures + "indexed_8bit.bmp", false, "BMP Unit",
         "Couldn't load \"" + file("indexed_8bit.bmp") + "\". Only uncompressed 24 bit BMP files supported."},
        {Fixtures + "broken.jpg", false, "BMP Unit", "Couldn't load JPG - \"" + file("broken.jpg") + "\""},
        {Fixtures + "colour_mapped.tga", false, "TGA File Error",
         "Couldn't load \"" + file("colour_mapped.tga") + "\". Only 24 and 32bit TGA supported."},
        {Fixtures + "with_colour_map.tga", false, "TGA File Error",
         "Couldn't load \"" + file("with_colour_map.tga") + "\". Colormapped TGA files not supported."},
        {Fixtures + "depth16.tga", false, "TGA File Error",
         "Couldn't load \"" + file("depth16.tga") + "\". Only 24 and 32 bit TGA files supported."},
        {Fixtures + "truncated.tga", false, "TGA File Error",
         "Couldn't read file \"" + file("truncated.tga") + "\"."},
        {Fixtures + "rle_overrun.tga", false, "TGA File Error",
         "Couldn't read file \"" + file("rle_overrun.tga") + "\"."},
        {Fixtures + "header_short.tga", false, "TGA File Error",
         "Couldn't read file \"" + file("header_short.tga") + "\"."},
    };
    for (const Case& c : cases) {
        GLuint texture = 0;
        engine::TextureFailure failure;
        // On every failure, texture must still be 0 and failure carries the caption and text.
        EXPECT_FALSE(engine::LoadTexture(c.name, texture, c.fromResource, &failure)) << c.name;
        EXPECT_EQ(texture, 0u) << c.name;
        EXPECT_EQ(failure.caption, c.caption) << c.name;
        EXPECT_EQ(failure.text, c.text) << c.name;
    }
}

TEST_F(LoadTextureTest, UnknownEndingsFailSilently)
{
    // No name here has an accepted ending: ".jpeg" fails although ".jpg" loads, and ".jp" has
    // nothing before the dot. LoadTexture returns false and leaves the text empty. The ".jpeg"
    // file is tried again on every pass.
    for (const char* name : {"Logo.jpeg", "Logo", "Logo.png", ".jp"}) {
        GLuint texture = 0;
        engine::TextureFailure failure;
        EXPECT_FALSE(engine::LoadTexture(name, texture, true, &failure)) << name;
        EXPECT_FALSE(engine::LoadTexture(Fixtures + "logo_quadrants.jpeg", texture, false, &failure));
        EXPECT_EQ(texture, 0u);
        EXPECT_TRUE(failure.text.isEmpty()) << name;
    }
}

TEST(LoadTextureDrawn, TextureIsTintedByTheCurrentColour)
{
    // The 4 x 2 RLE picture drawn 11 pixels a texel (so that pixel centres
    // meet texel centres), in half brightness.
    GlTestContext gl{44, 22};
    ASSERT_TRUE(gl.Valid());
    GLuint texture = 0;
    // The resource is read as the same 4 x 2 picture as rgba_4x2_rle.tga, as the texel colours
    // below show.
    ASSERT_TRUE(engine::LoadTexture("TestTga.tga", texture, true));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit maps to one pixel on the 44 x 22 buffer, so each texel covers 11 x 11 pixels.
    glOrtho(0, 44, 0, 22, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    // With GL's default texture environment, GL_MODULATE, each texel is multiplied by this colour.
    // The expected channels are therefore halved, within 2 for rounding.
    glColor3f(0.5F, 0.5F, 0.5F);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(0, 0);
    glTexCoord2f(1, 0);
    glVertex2i(44, 0);
    glTexCoord2f(1, 1);
    glVertex2i(44, 22);
    glTexCoord2f(0, 1);
    glVertex2i(0, 22);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glDeleteTextures(1, &texture);

    const QImage image = gl.Read();  // top row first
    struct Texel {
        int column, row;  // row 0 at the bottom
        int r, g, b;
    };
    // Row 0 holds a a a b and row 1 holds c a b b. So texel (0,0) is a, (3,0) is b, (0,1) is c and
    // (1,1) is a.
    const Texel texels[] = {{0, 0, 200, 100, 50}, {3, 0, 1, 2, 3}, {0, 1, 9, 8, 7}, {1, 1, 200, 100, 50}};
    for (const Texel& t : texels) {
        // The image is read top row first, so y is flipped. Texel (0, 1) is sampled at x = 5, y =
        // 21 - 16 = 5.
        const QRgb p = image.pixel(t.column * 11 + 5, 21 - (t.row * 11 + 5));
        EXPECT_NEAR(qRed(p), t.r / 2, 2) << t.column << "," << t.row;
        EXPECT_NEAR(qGreen(p), t.g / 2, 2) << t.column << "," << t.row;
        EXPECT_NEAR(qBlue(p), t.b / 2, 2) << t.column << "," << t.row;
    }
}

}  // namespace
