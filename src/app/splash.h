#pragma once
// The start screen shown until the terrain has a position: the logo fading
// in at the centre and a line of help below.
#include <GL/gl.h>

namespace app {

// Frames of fading: the logo is at full brightness once the counter reaches
// this. The counter starts at -10, so the first frames stay black.
inline constexpr int SplashFadeFrames = 75;
inline constexpr int SplashFadeStart = -10;

// Draws the start screen over a panel of the given size in device pixels
// with brightness fadeCounter / SplashFadeFrames. A logo texture of 0 (none
// could be loaded) leaves only the help line.
void DrawSplash(int width, int height, int fadeCounter, GLuint logoTexture);

}  // namespace app
