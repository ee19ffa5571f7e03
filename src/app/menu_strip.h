#pragma once
// The tool-button strip at the top right slides up out of sight and back down
// when the pointer comes near it. These are its rules, apart from widgets.

namespace app {

// Slide states.
inline constexpr int StripAtRest = 0;  // hidden, or at its start position
inline constexpr int StripSlidingIn = 1;
inline constexpr int StripShown = 2;
inline constexpr int StripSlidingOut = -1;

// Width of the strip and its fully slid-out top (a 6-pixel edge of its
// 30 pixels stays visible).
inline constexpr int StripWidth = 162;
inline constexpr int StripHeight = 30;
inline constexpr int StripHiddenTop = -24;

// The state after the pointer moved to (x, y) over a scene `clientWidth`
// pixels wide: entering the hot zone starts a slide in from rest, leaving it
// slides a strip that is in or coming in out again.
int StripStateAfterPointer(int state, int x, int y, int clientWidth);

// One frame of sliding: moves `top` 4 pixels toward its goal, or settles it
// there and updates `state`.
void AdvanceStrip(int& top, int& state);

}  // namespace app
