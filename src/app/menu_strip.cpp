/*
 * Pure rules for the strip's slide: the pointer's position picks the next state, and each frame
 * moves the strip's top by 4 pixels until it settles.
 */
#include "app/menu_strip.h"

namespace app {

int StripStateAfterPointer(int state, int x, int y, int clientWidth)
{
    const bool inHotZone = y < 35 && x > clientWidth - 175;
    if (inHotZone)
        return state == StripAtRest ? StripSlidingIn : state;
    return state > StripAtRest ? StripSlidingOut : state;
}

void AdvanceStrip(int& top, int& state)
{
    // From StripHiddenTop (-24), six frames bring top to 0, and the seventh marks the strip shown.
    if (state == StripSlidingIn) {
        if (top < 0) {
            top += 4;
        } else {
            top = 0;
            state = StripShown;
        }
    } else if (state == StripSlidingOut) {
        if (top > StripHiddenTop) {
            top -= 4;
        } else {
            top = StripHiddenTop;
            state = StripAtRest;
        }
    }
}

}  // namespace app
