#include "engine/mesh.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

constexpr double Pi = 3.141592653;
constexpr double TwoPi = 6.2831853072;
constexpr int LastSample = tiles::CellSamples - 1;
// Skirts reach this far below the lowest ground within the coarse step of
// their patch, in scene units.
constexpr float SkirtMargin = 1;

// Emits the vertices of one cell. A cell with an image gets texture
// coordinates only: its image replaces the fragment's colour, so a colour
// per vertex would be carried through every list and every pixel for
// nothing. A cell without one gets its height colours, computed once per
// vertex rather than once per emission.
class StripWriter {
public:
    explicit StripWriter(const WorldUnit& cell) : cell_(cell)
    {
        if (cell.Texture != 0)
            return;
        colours_.resize(cell.Grid.size());
        for (std::size_t i = 0; i < colours_.size(); ++i)
            colours_[i] = HeightColour(cell.Grid[i].Y / 100);
    }

    // The strips along sample rows `first`..`last` (step `step`) of one
    // patch or cell, each pairing row m with row m + step over the columns
    // `left`..`right`. They are joined into a single GL strip by repeating
    // the last vertex of one and the first of the next: the triangles in
    // between have no area and draw nothing, and each part keeps its
    // winding, as every part has an even number of vertices. One draw per
    // list instead of one per row is what software renderers need.
    void Strips(int firstRow, int lastRow, int step, int left, int right) const
    {
        glBegin(GL_TRIANGLE_STRIP);
        for (int m = firstRow; m <= lastRow; m += step) {
            if (m != firstRow)
                Emit(m, left);  // joins the previous strip to this one
            for (int a = left; a <= right; a += step) {
                Emit(m, a);
                Emit(m + step, a);
            }
            if (m + step <= lastRow)
                Emit(m + step, right);
        }
        glEnd();
    }

    // A skirt: a curtain hanging from the outline of rows `top`..`bottom`
    // and columns `left`..`right` (vertices every `step` samples) to below
    // the lowest ground near it, facing outwards. Where a neighbour drawn at
    // another level of detail leaves a slit between the two surfaces, the
    // skirt fills it in the colours of the edge. Both surfaces lie between
    // the lowest and highest samples of the edge and the coarsest step
    // around it, so a skirt to below that lowest sample closes any slit.
    void Skirt(int top, int bottom, int left, int right, int step) const
    {
        const float floor = LowestNear(top, bottom, left, right) - SkirtMargin;
        glBegin(GL_TRIANGLE_STRIP);
        // Anticlockwise seen from above: each part then faces outwards.
        for (int c = right; c > left; c -= step)
            Hang(top, c, floor);
        for (int r = top; r < bottom; r += step)
            Hang(r, left, floor);
        for (int c = left; c < right; c += step)
            Hang(bottom, c, floor);
        for (int r = bottom; r > top; r -= step)
            Hang(r, right, floor);
        Hang(top, right, floor);
        glEnd();
    }

    // The box around the samples of rows `top`..`bottom` and columns
    // `left`..`right` and the skirt hanging from their outline.
    SceneBox Bounds(int top, int bottom, int left, int right) const
    {
        const GridVertex& first = cell_.Vertex(top, left);
        SceneBox box{first.X, first.Y, first.Z, first.X, first.Y, first.Z};
        for (int r = top; r <= bottom; ++r) {
            for (int c = left; c <= right; ++c) {
                const GridVertex& v = cell_.Vertex(r, c);
                box.MinX = std::min(box.MinX, v.X);
                box.MaxX = std::max(box.MaxX, v.X);
                box.MinY = std::min(box.MinY, v.Y);
                box.MaxY = std::max(box.MaxY, v.Y);
                box.MinZ = std::min(box.MinZ, v.Z);
                box.MaxZ = std::max(box.MaxZ, v.Z);
            }
        }
        box.MinY =
            std::min(box.MinY, static_cast<double>(LowestNear(top, bottom, left, right) - SkirtMargin));
        return box;
    }

    // Whether every sample of rows `top`..`bottom` and columns
    // `left`..`right` has the height of the first.
    bool Level(int top, int bottom, int left, int right) const
    {
        const double height = cell_.Vertex(top, left).Y;
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c)
                if (cell_.Vertex(r, c).Y != height)
                    return false;
        return true;
    }

private:
    float LowestNear(int top, int bottom, int left, int right) const
    {
        float lowest = static_cast<float>(cell_.Vertex(top, left).Y);
        for (int r = std::max(0, top - CoarseStep); r <= std::min(LastSample, bottom + CoarseStep); ++r) {
            for (int c = std::max(0, left - CoarseStep); c <= std::min(LastSample, right + CoarseStep); ++c)
                lowest = std::min(lowest, static_cast<float>(cell_.Vertex(r, c).Y));
        }
        return lowest;
    }

    void Hang(int row, int col, float floor) const
    {
        Emit(row, col);
        const GridVertex& v = cell_.Vertex(row, col);
        glVertex3f(static_cast<float>(v.X), floor, static_cast<float>(v.Z));
    }

    void Emit(int row, int col) const
    {
        const std::size_t i = static_cast<std::size_t>(row) * tiles::CellSamples + col;
        const GridVertex& v = cell_.Grid[i];
        if (cell_.Texture != 0) {
            // S runs from 0 at the west edge to 1 at the east edge, T from
            // 0 at the north edge to -1 at the south edge; one turn up
            // gives the same texel and stays inside the clamped texture.
            const double s = col / static_cast<double>(LastSample);
            const double t = -(row / static_cast<double>(LastSample));
            glTexCoord2f(static_cast<float>(s), static_cast<float>(t + 1));
        } else {
            const HeightRGB& c = colours_[i];
            glColor3f(c.Red, c.Green, c.Blue);
        }
        glVertex3f(static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Z));
    }

    const WorldUnit& cell_;
    std::vector<HeightRGB> colours_;
};

void BeginList(GLuint list, GLuint texture)
{
    glNewList(list, GL_COMPILE);
    glColor3f(1, 1, 1);
    glBindTexture(GL_TEXTURE_2D, texture);
}

}  // namespace

HeightRGB HeightColour(double x)
{
    HeightRGB c;
    if (x < 0.3)
        c.Red = 0;
    else if (x <= 0.8)
        c.Red = static_cast<float>(std::sin((x - 0.3) * Pi));
    else
        c.Red = 1;
    c.Green = static_cast<float>(std::sin(x * Pi));
    c.Blue = x <= 0.5 ? static_cast<float>(std::sin(x * TwoPi)) : 0.0f;
    return c;
}

namespace {

// Loads the image and its smaller copies into the bound texture.
void UploadTexture(int width, int height, GLenum format, const std::uint8_t* data)
{
    // RGB rows of 240 pixels are not 4-byte aligned.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Kept with an opaque alpha, so that the terrain, drawn in the replace
    // mode, takes colour and alpha from the image alone.
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, format, GL_UNSIGNED_BYTE, data);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

}  // namespace

void ReplaceTexture(GLuint name, int width, int height, GLenum format, const std::uint8_t* data)
{
    glBindTexture(GL_TEXTURE_2D, name);
    UploadTexture(width, height, format, data);
}

GLuint CreateTexture(int width, int height, GLenum format, const std::uint8_t* data)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Distant ground samples the smaller image nearest its scale: calmer
    // than picking single texels of the full one, which shimmer as the eye
    // moves. Blending two images as well costs a software renderer a
    // quarter more per frame for little to see.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    // Each cell has a texture of its own: sampling must not wrap round to
    // the far edge, which would draw a seam of the opposite side's colour
    // along every cell edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    UploadTexture(width, height, format, data);
    return name;
}

void BuildCellLists(WorldUnit& cell)
{
    const StripWriter writer(cell);
    cell.FineLists = glGenLists(PatchCount);
    cell.MediumLists = glGenLists(PatchCount);
    cell.MediumSkirts = glGenLists(PatchCount);
    for (int k = 0; k < PatchesPerSide; ++k) {
        for (int l = 0; l < PatchesPerSide; ++l) {
            const int index = PatchesPerSide * k + l;
            const int top = PatchSamples * k, bottom = PatchSamples * (k + 1);
            const int left = PatchSamples * l, right = PatchSamples * (l + 1);
            PatchState& patch = cell.Patches[static_cast<std::size_t>(index)];
            patch.Bounds = writer.Bounds(top, bottom, left, right);
            patch.Level = writer.Level(top, bottom, left, right);
            BeginList(cell.FineLists + index, cell.Texture);
            writer.Strips(top, bottom - 1, 1, left, right);
            writer.Skirt(top, bottom, left, right, 1);
            glEndList();
            BeginList(cell.MediumLists + index, cell.Texture);
            writer.Strips(top, bottom - MediumStep, MediumStep, left, right);
            glEndList();
            BeginList(cell.MediumSkirts + index, cell.Texture);
            writer.Skirt(top, bottom, left, right, MediumStep);
            glEndList();
        }
    }
    cell.CoarseBounds = writer.Bounds(0, LastSample, 0, LastSample);
    cell.CoarseList = glGenLists(1);
    BeginList(cell.CoarseList, cell.Texture);
    writer.Strips(0, LastSample - CoarseStep, CoarseStep, 0, LastSample);
    writer.Skirt(0, LastSample, 0, LastSample, CoarseStep);
    glEndList();
}

void DeleteCellLists(WorldUnit& cell)
{
    for (unsigned int* first : {&cell.FineLists, &cell.MediumLists, &cell.MediumSkirts}) {
        if (*first != 0)
            glDeleteLists(*first, PatchCount);
        *first = 0;
    }
    if (cell.CoarseList != 0)
        glDeleteLists(cell.CoarseList, 1);
    cell.CoarseList = 0;
}

void DeleteCellTexture(WorldUnit& cell)
{
    if (cell.Texture != 0)
        glDeleteTextures(1, &cell.Texture);
    cell.Texture = 0;
}

}  // namespace engine
