#pragma once
// The one bitmap font of the program and the two routines that draw every
// piece of on-screen text with it.
#include <GL/gl.h>
#include <string_view>

namespace engine {

// First of the font's 255 display lists; the list of Windows-1252 code c
// (32..253) is FontListBase + c - 32. 0 while there is no font.
inline GLuint FontListBase = 0;

// The font's height in pixels at a text scale of 1.
inline constexpr int FontPixels = 10;

// Builds the font's lists in the current GL context: Liberation Sans (the
// metrics of Arial) FontPixels high times the text scale, not antialiased.
// Codes 254 and 255 and the codes Windows-1252 leaves undefined get empty
// lists.
void BuildFont();
void KillFont();

// The window's device pixel ratio: text is drawn this many times larger.
// A change rebuilds a built font in the current GL context.
void SetTextScale(double scale);
double TextScale();

// How far the text moves the pen, and how far the font reaches above and
// below the baseline, in pixels of the built font.
int TextWidth(std::string_view text);
int TextAscent();
int TextDescent();

// Draws UTF-8 text from the raster position (x, y) in window pixels from the
// lower left corner (under the caller's orthographic set-up). The colour is
// the current colour; characters Windows-1252 lacks are drawn as "?". A
// position outside the viewport draws nothing.
void TextOut2D(int x, int y, std::string_view text);

// The same from a point in scene coordinates: the first character's lower
// left corner sits at the projected point.
void TextOut3D(std::string_view text, float x, float y, float z);

}  // namespace engine
