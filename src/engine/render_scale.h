#pragma once
// Dynamic resolution: the share of the window's width and height the 3D
// scene is drawn at, chosen from the cost of the frames drawn. A renderer
// that keeps up stays at full resolution; one whose frames take too much of
// the frame period draws the scene smaller, down to a floor, and comes back
// up one step at a time once frames have been cheap for a while.
#include <array>
#include <vector>

namespace engine {

class RenderScale {
public:
    // The scales the scene is drawn at, largest first; the last is the floor.
    static constexpr std::array<double, 5> Steps{1.0, 0.875, 0.75, 0.625, 0.5};

    // Frames every `periodMs` milliseconds (the frame loop's tick).
    explicit RenderScale(double periodMs = 25);

    // Takes the cost of a frame just drawn at Scale() (its tick and its
    // drawing, until the renderer finished), and returns the scale for the
    // next frame.
    double AddFrame(double ms);
    double Scale() const { return Steps[step_]; }
    // Back to full resolution, with nothing measured.
    void Reset();

private:
    void MoveTo(std::size_t step);

    double periodMs_;
    std::size_t step_ = 0;
    // Costs of the frames drawn at the current scale, oldest first; only the
    // latest few count.
    std::vector<double> frames_;
    int framesAtScale_ = 0;
};

}  // namespace engine
