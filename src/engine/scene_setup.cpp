#include "engine/scene_setup.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

#include "engine/gl_text.h"

namespace engine {

void SetUpScene()
{
    glClearColor(0, 0, 0, 0);
    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    // Over, not added: markers, labels and the compass stay their own colour
    // in front of the light sky as they do in front of the dark ground.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    BuildFont();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    const GLfloat white[] = {1, 1, 1, 1};
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
}

void SetSceneViewport(int width, int height)
{
    height = std::max(height, 1);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(ViewAngle, static_cast<double>(width) / height, 0.5, 10000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

}  // namespace engine
