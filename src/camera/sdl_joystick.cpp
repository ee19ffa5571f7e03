/*
 * Gives the camera SDL's first joystick. Open starts SDL's joystick subsystem, opens device 0, and
 * reports SDL's full axis range for X, Y and Z along with whether a third axis and a hat exist.
 * Read refreshes SDL's state and samples axes 0 to 2, buttons 0 and 1 and hat 0. The destructor
 * closes the device and quits the subsystem only when each was actually opened.
 */
#include "camera/joystick.h"

#include <SDL.h>

namespace camera {

namespace {

// Hat positions of SDL as point-of-view angles.
int PovOf(Uint8 hat)
{
    // Maps the eight SDL hat directions to hundredths of a degree clockwise from forward; every
    // other value reads as centred.
    switch (hat) {
        case SDL_HAT_UP:
            return 0;
        case SDL_HAT_RIGHTUP:
            return 4500;
        case SDL_HAT_RIGHT:
            return 9000;
        case SDL_HAT_RIGHTDOWN:
            return 13500;
        case SDL_HAT_DOWN:
            return 18000;
        case SDL_HAT_LEFTDOWN:
            return 22500;
        case SDL_HAT_LEFT:
            return 27000;
        case SDL_HAT_LEFTUP:
            return 31500;
        default:
            return PovCentred;
    }
}

class SdlJoystick final : public JoystickDevice {
public:
    ~SdlJoystick() override
    {
        if (joystick_)
            SDL_JoystickClose(joystick_);
        if (initialised_)
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    std::optional<JoystickCaps> Open() override
    {
        // The program handles its own signals; SDL is only read, never
        // pumped through an event loop.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
            return std::nullopt;
        // Recorded at once, so a later failure in Open still lets the destructor quit the
        // subsystem.
        initialised_ = true;
        if (SDL_NumJoysticks() < 1)
            return std::nullopt;
        joystick_ = SDL_JoystickOpen(0);
        if (!joystick_)
            return std::nullopt;
        const int axes = SDL_JoystickNumAxes(joystick_);
        // The camera needs at least the X and Y axes.
        if (axes < 2)
            return std::nullopt;
        hasThrottle_ = axes >= 3;
        hasPov_ = SDL_JoystickNumHats(joystick_) > 0;
        JoystickCaps caps;
        caps.xMin = caps.yMin = caps.zMin = SDL_JOYSTICK_AXIS_MIN;
        caps.xMax = caps.yMax = caps.zMax = SDL_JOYSTICK_AXIS_MAX;
        caps.hasThrottle = hasThrottle_;
        caps.hasPov = hasPov_;
        return caps;
    }

    std::optional<JoystickReading> Read() override
    {
        if (!joystick_)
            return std::nullopt;
        // No event loop pumps SDL here, so the state is refreshed by hand before each read.
        SDL_JoystickUpdate();
        // An unplugged device yields nothing, which the camera treats as a lasting failure.
        if (!SDL_JoystickGetAttached(joystick_))
            return std::nullopt;
        JoystickReading reading;
        reading.x = SDL_JoystickGetAxis(joystick_, 0);
        reading.y = SDL_JoystickGetAxis(joystick_, 1);
        if (hasThrottle_)
            reading.z = SDL_JoystickGetAxis(joystick_, 2);
        reading.button1 = SDL_JoystickGetButton(joystick_, 0) != 0;
        reading.button2 = SDL_JoystickGetButton(joystick_, 1) != 0;
        if (hasPov_)
            reading.pov = PovOf(SDL_JoystickGetHat(joystick_, 0));
        return reading;
    }

private:
    bool initialised_ = false;
    SDL_Joystick* joystick_ = nullptr;
    bool hasThrottle_ = false;
    bool hasPov_ = false;
};

}  // namespace

std::unique_ptr<JoystickDevice> MakeSdlJoystick()
{
    return std::make_unique<SdlJoystick>();
}

}  // namespace camera
