/*
 * Draws the 3D scene into an offscreen framebuffer scaled down from the viewport, then copies its
 * colour and depth up to whatever draw framebuffer was bound before. Begin records that binding
 * and the viewport, builds the copy program on first use, reallocates the two textures only when
 * the size changes, then binds and clears the offscreen buffer. The caller draws the scene, then
 * End restores the binding and viewport and stretches a full-viewport quad whose shader writes
 * both colour and depth, so later drawing still depth-tests against the scene. When Begin returns
 * false, the offscreen framebuffer is not left bound.
 */
#define GL_GLEXT_PROTOTYPES
#include "engine/scaled_scene.h"

#include <GL/glext.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The copy up: the scene's colour, filtered, and its depth, as it is.
constexpr const char* VertexSource = R"(#version 120
void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = gl_Vertex;
}
)";
// Depth comes from the red channel of the depth texture. Sampler units 0 and 1 are set once in
// MakeProgram, and End binds them to match. The vertex shader passes positions through
// untransformed, so the quad from -1 to 1 covers the viewport whatever the matrices hold.
constexpr const char* FragmentSource = R"(#version 120
uniform sampler2D colour;
uniform sampler2D depth;
void main()
{
    gl_FragColor = texture2D(colour, gl_TexCoord[0].st);
    gl_FragDepth = texture2D(depth, gl_TexCoord[0].st).r;
}
)";

// Returns 0 when compilation fails, after deleting the shader.
GLuint Compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Allocates storage with no data. Edge clamping keeps linear filtering at a border from pulling in
// texels from the opposite side. This binds the texture on the active unit, so Allocate saves the
// texture state around these calls.
GLuint MakeTexture(GLenum internalFormat, GLenum format, GLenum type, GLint filter, int width, int height)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format, type,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

}  // namespace

ScaledScene::~ScaledScene()
{
    Free();
}

// The program is freed too, so the next Begin rebuilds it. programFailed_ is not cleared, so a
// failed build is never retried.
void ScaledScene::Free()
{
    if (framebuffer_ != 0)
        glDeleteFramebuffers(1, &framebuffer_);
    for (GLuint* texture : {&colour_, &depth_})
        if (*texture != 0)
            glDeleteTextures(1, texture);
    if (program_ != 0)
        glDeleteProgram(program_);
    framebuffer_ = colour_ = depth_ = program_ = 0;
    width_ = height_ = 0;
}

// Tries the build at most once: after a failure, programFailed_ makes every later call return
// false straight away.
bool ScaledScene::MakeProgram()
{
    if (program_ != 0 || programFailed_)
        return program_ != 0;
    const GLuint vertex = Compile(GL_VERTEX_SHADER, VertexSource);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, FragmentSource);
    GLint linked = GL_FALSE;
    if (vertex != 0 && fragment != 0) {
        program_ = glCreateProgram();
        glAttachShader(program_, vertex);
        glAttachShader(program_, fragment);
        glLinkProgram(program_);
        glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    }
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    // linked stays GL_FALSE when either shader failed to compile, so that case also ends here.
    if (linked != GL_TRUE) {
        if (program_ != 0)
            glDeleteProgram(program_);
        program_ = 0;
        programFailed_ = true;
        return false;
    }
    glUseProgram(program_);
    // Colour on unit 0 and depth on unit 1, the units End binds them to.
    glUniform1i(glGetUniformLocation(program_, "colour"), 0);
    glUniform1i(glGetUniformLocation(program_, "depth"), 1);
    glUseProgram(0);
    return true;
}

bool ScaledScene::Allocate(int width, int height)
{
    // Same size: the buffer is reused, and its old contents are cleared in Begin.
    if (framebuffer_ != 0 && width == width_ && height == height_)
        return true;
    if (framebuffer_ != 0) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &colour_);
        glDeleteTextures(1, &depth_);
        framebuffer_ = colour_ = depth_ = 0;
    }
    glPushAttrib(GL_TEXTURE_BIT);
    colour_ = MakeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR, width, height);
    depth_ =
        MakeTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_NEAREST, width, height);
    glPopAttrib();
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Rebinds the caller's framebuffer even on failure. Free then also drops the program.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_));
    if (!complete) {
        Free();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

bool ScaledScene::Begin(double scale)
{
    // Read every frame, so End returns to whatever the caller had bound.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target_);
    glGetIntegerv(GL_VIEWPORT, viewport_);
    // A 1920 by 1080 viewport at scale 0.75 gives a 1440 by 810 buffer. The floor of 1 keeps a
    // tiny viewport or scale from making a zero-sized texture.
    const int width = std::max(1, static_cast<int>(std::lround(viewport_[2] * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(viewport_[3] * scale)));
    if (!MakeProgram() || !Allocate(width, height))
        return false;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

void ScaledScene::End()
{
    // GL_FRAMEBUFFER sets both the read and draw bindings to the saved draw binding.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_));
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    // The depth test stays on, passing everything: with it off GL writes no
    // depth.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    // Unit 0 is made active last, so the state pushed and popped around this quad ends with unit 0
    // active.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glUseProgram(program_);
    glBegin(GL_QUADS);
    // Coordinates from 0 to 1 stretch the whole small texture over the viewport. Colour is
    // linearly filtered, while depth uses nearest sampling, so no blended depth values are made.
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glPopAttrib();
}

}  // namespace engine
