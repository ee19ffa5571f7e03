/*
 * Turns scene points into padded window-pixel boxes for the label placer, one frame at a time.
 * Begin multiplies the current projection and model-view matrices into one matrix and copies the
 * viewport. Each Offer then runs a point through that matrix, drops it when it falls outside the
 * clip volume, and records a box around its text. Place hands every candidate to the placer and
 * keeps the indices it returns. Begin must run after the frame's matrices are set and before any
 * Offer.
 */
#include "engine/screen_labels.h"

#include <GL/gl.h>

#include <cmath>

#include "engine/gl_text.h"

namespace engine {
namespace {

// Free pixels around each label at a text scale of 1, so that neighbours
// never touch.
constexpr float LabelGap = 1;

}  // namespace

void ScreenLabels::Begin()
{
    std::array<double, 16> model{}, projection{};
    glGetDoublev(GL_MODELVIEW_MATRIX, model.data());
    glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Column-major product projection × model view: element (row r, column c) sits at c*4+r and
    // sums projection[r,k] times model[k,c] over k.
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += projection[static_cast<std::size_t>(k * 4 + r)] *
                       model[static_cast<std::size_t>(c * 4 + k)];
            view_[static_cast<std::size_t>(c * 4 + r)] = sum;
        }
    }
    for (std::size_t i = 0; i < 4; ++i)
        viewport_[i] = viewport[i];
    candidates_.clear();
    chosen_.clear();
}

void ScreenLabels::Offer(const void* key, std::string_view text, double x, double y, double z, LabelRank rank,
                         std::int32_t population)
{
    std::array<double, 4> clip{};
    for (std::size_t r = 0; r < 4; ++r)
        clip[r] = view_[r] * x + view_[4 + r] * y + view_[8 + r] * z + view_[12 + r];
    const double w = clip[3];
    // GL drops a raster position outside the clip volume, and the text with it.
    if (!(w > 0) || std::abs(clip[0]) > w || std::abs(clip[1]) > w || std::abs(clip[2]) > w)
        return;
    // Window pixels as glRasterPos gives them.
    const auto wx = static_cast<float>(viewport_[0] + (clip[0] / w + 1) / 2 * viewport_[2]);
    const auto wy = static_cast<float>(viewport_[1] + (clip[1] / w + 1) / 2 * viewport_[3]);
    const auto gap = static_cast<float>(LabelGap * TextScale());
    LabelCandidate label;
    label.Key = key;
    label.Rank = rank;
    label.Population = population;
    // The clip w grows with the distance from the eye under a perspective projection, so the
    // placer can compare labels by depth.
    label.Distance = static_cast<float>(w);
    // From the text's descent below the baseline to its ascent above it, as wide as the text,
    // padded on every side; at a text scale of 2 the gap is 2 pixels.
    label.Box = {wx - gap, wy - static_cast<float>(TextDescent()) - gap,
                 wx + static_cast<float>(TextWidth(text)) + gap, wy + static_cast<float>(TextAscent()) + gap};
    candidates_.push_back(label);
}

void ScreenLabels::Place()
{
    chosen_ = placer_.Place(candidates_);
}

}  // namespace engine
