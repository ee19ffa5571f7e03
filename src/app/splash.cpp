#include "app/splash.h"

#include "engine/gl_text.h"

#include <algorithm>

namespace app {
namespace {

constexpr int LogoHalf = 200;  // the 400 x 400 logo is drawn unscaled

}  // namespace

void DrawSplash(int width, int height, int fadeCounter, GLuint logoTexture)
{
    glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT);
    glDisable(GL_DEPTH_TEST);

    // Laid out in logical pixels, so that the logo and the text grow with
    // the window's pixel ratio.
    const double scale = engine::TextScale();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, width / scale, 0, height / scale, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    const int cx = static_cast<int>(width / scale / 2);
    const int cy = static_cast<int>(height / scale / 2);
    const GLfloat c = static_cast<GLfloat>(std::max(fadeCounter, 0)) / SplashFadeFrames;
    glColor3f(c, c, c);
    if (logoTexture != 0) {
        // The texture environment is modulate, so the colour fades the logo.
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, logoTexture);
        glBegin(GL_QUADS);
        glTexCoord2f(1, 1);
        glVertex2i(cx + LogoHalf, cy + LogoHalf);
        glTexCoord2f(0, 1);
        glVertex2i(cx - LogoHalf, cy + LogoHalf);
        glTexCoord2f(0, 0);
        glVertex2i(cx - LogoHalf, cy - LogoHalf);
        glTexCoord2f(1, 0);
        glVertex2i(cx + LogoHalf, cy - LogoHalf);
        glEnd();
        glDisable(GL_TEXTURE_2D);
    }
    engine::TextOut2D(20, 10, "Use your mouse and arrow keys (or Joystick) to move around the terrain.");

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

}  // namespace app
