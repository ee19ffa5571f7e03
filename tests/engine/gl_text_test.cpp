// The bitmap font: what each code draws and how far it moves the pen.
#include "engine/gl_text.h"
#include "support/gl_test_context.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

#include <algorithm>
#include <string>

namespace {

class GlTextTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure returns from SetUp, and gtest then skips the test body, so no GL call
        // runs without a working context.
        ASSERT_TRUE(gl.Valid());
        engine::BuildFont();
        // The projection spans 0..200 by 0..40, the size of the context, so a position given in
        // units lands on that pixel and the readings below are in pixels.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 200, 0, 40, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override { engine::KillFont(); }

    // Pen position after drawing `text` from x = 10.
    float PenAfter(std::string_view text)
    {
        // Clearing first leaves only this text lit, and white lets LitPixels test the green
        // channel alone.
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
        engine::TextOut2D(10, 10, text);
        GLfloat raster[4] = {};
        // The current raster position is in window coordinates, so its x less the start is the
        // pen's travel: a reading of 33 means 23 pixels.
        glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
        return raster[0] - 10;
    }

    // White pixels in the frame.
    int LitPixels() const
    {
        const QImage image = gl.Read();
        int lit = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                lit += qGreen(image.pixel(x, y)) > 127;
        return lit;
    }

    GlTestContext gl{200, 40};
};

TEST_F(GlTextTest, PenMovesByTheFontAdvance)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(10);
    // The expected advance is the sum of Qt's whole-pixel advances per character of Liberation
    // Sans at 10 pixels; the comparison is exact, so the font must step by the same whole pixels,
    // spaces included.
    const QFontMetrics metrics(font);
    const char* texts[] = {" ", "s", "Use your", "W", "e s"};
    for (const char* text : texts) {
        int advance = 0;
        for (const QChar ch : QString::fromUtf8(text))
            advance += metrics.horizontalAdvance(ch);
        EXPECT_EQ(PenAfter(text), static_cast<float>(advance)) << '"' << text << '"';
    }
}

TEST_F(GlTextTest, GlyphsDrawAndEmptyCodesDrawNothing)
{
    struct Case {
        const char* text;  // UTF-8
        bool draws;
    };
    const Case cases[] = {
        {"A", true},
        {"\xc3\xa9", true},      // é, Windows-1252 0xE9
        {"\xe2\x82\xac", true},  // €, 0x80
        {"\xc3\xbe", false},     // þ, 0xFE: its list is reserved but empty
        {"\xc3\xbf", false},     // ÿ, 0xFF
        {" ", false},
        {"\x7f", false},  // DEL
        {"\t\n", false},  // below 32: not in the font
    };
    for (const Case& c : cases) {
        PenAfter(c.text);
        EXPECT_EQ(LitPixels() > 0, c.draws) << c.text;
    }
}

TEST_F(GlTextTest, TextTakesTheColourSetBeforeThePosition)
{
    glClear(GL_COLOR_BUFFER_BIT);
    // Set before TextOut2D places the text, so the colour is in force when the position is taken.
    glColor3f(1, 0, 0);
    engine::TextOut2D(10, 10, "HHH");
    const QImage image = gl.Read();
    int red = 0, other = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y) | 0xFF000000;  // alpha aside
            // Every lit pixel must be pure red: a blended or white edge would count as other and
            // fail the second check.
            if (p == qRgb(255, 0, 0))
                ++red;
            else if (p != qRgb(0, 0, 0))
                ++other;
        }
    EXPECT_GT(red, 10);
    EXPECT_EQ(other, 0);
}

TEST_F(GlTextTest, PositionOutsideTheViewportDrawsNothing)
{
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    // Nothing is cleared in between, so the zero covers both: text starting left of the window and
    // text placed above its 40-pixel top.
    engine::TextOut2D(-50, 10, "HHHH");
    engine::TextOut3D("HHHH", 10, 100, 0);
    EXPECT_EQ(LitPixels(), 0);
    engine::TextOut3D("HHHH", 10, 10, 0);
    EXPECT_GT(LitPixels(), 0);
}

// The pen's advance and the glyphs' lit rows and columns at text scales 1
// and 2, with what TextWidth and the font's ascent and descent say.
TEST_F(GlTextTest, ScaledTextIsTwiceAsTallAndWideAndMeasuresSo)
{
    struct Measure {
        float Pen;
        int Width, Rows, Columns, Ascent, Descent;
    };
    // Each measure draws "Hgj", whose capital and descenders span the full height, and takes the
    // box of its lit pixels; with nothing lit, Rows and Columns come out negative.
    auto measure = [&] {
        Measure m{PenAfter("Hgj"),      engine::TextWidth("Hgj"), 0, 0,
                  engine::TextAscent(), engine::TextDescent()};
        const QImage image = gl.Read();
        int top = image.height(), bottom = -1, left = image.width(), right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGreen(image.pixel(x, y)) > 127) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        m.Rows = bottom - top + 1;
        m.Columns = right - left + 1;
        return m;
    };
    const Measure single = measure();
    engine::SetTextScale(2);
    const Measure twice = measure();
    // The scale is global, so it is set back before the checks; the third measure shows that scale
    // 1 gives the same size again.
    engine::SetTextScale(1);
    const Measure again = measure();
    EXPECT_EQ(engine::TextScale(), 1);
    for (const Measure& m : {single, twice}) {
        // At both scales the pen's travel must equal what TextWidth reports, and the inked rows
        // must fit within ascent plus descent.
        EXPECT_EQ(m.Pen, static_cast<float>(m.Width));
        EXPECT_LE(m.Rows, m.Ascent + m.Descent);
    }
    EXPECT_GT(single.Rows, 8);
    // The tolerances allow for rounding at the edges: 10 rows at scale 1 may become 18 to 22 at
    // scale 2.
    EXPECT_NEAR(twice.Rows, 2 * single.Rows, 2);
    EXPECT_NEAR(twice.Columns, 2 * single.Columns, 3);
    EXPECT_NEAR(twice.Width, 2 * single.Width, 3);
    EXPECT_EQ(again.Rows, single.Rows);
    EXPECT_EQ(again.Width, single.Width);
}

}  // namespace
