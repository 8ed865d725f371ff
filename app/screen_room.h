// The part of the window the game's screens may use: all of it, less the banner's strip at the
// bottom while the banner shows and, on a notched phone, the strip above its safe area. The
// field's camera, the game screen's texts and the menu's screens all fit inside it.
// Depends on the ads' banner and SafeAreaHeader's safe area.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace tonkerel {

class AdsManager;

class ScreenRoom : public engine::Component {
public:
    // Screen pixels taken at the top and at the bottom.
    struct Insets {
        float top = 0.0f;
        float bottom = 0.0f;
        bool operator==(const Insets&) const = default;
    };

    AdsManager* ads = nullptr;
    // What the platform says of the screen; off on the desktop unless asked for.
    bool screenHasNotch = false;

    Insets insets() const;
    // The notch's strip alone, in pixels of a screen this tall.
    static float notchFor(bool notched, float screenHeight);
};

}  // namespace tonkerel
