// What the loading screens look like: the game hands in its own colours and name before the
// first one is made; the defaults are a plain dark blue.
#pragma once

#include <string>

#include "engine/ui/ui_builder.h"

namespace tonkerel {

struct LoadingLook {
    // Big over the bar of the start-up screen; none leaves the bar alone.
    std::string title;
    std::string caption = "Loading";
    engine::Color backTop = engine::rgb(40, 46, 100);
    engine::Color backBottom = engine::rgb(12, 14, 38);
    // The bar's fill, left to right.
    engine::Color accent = engine::rgb(112, 244, 255);
    engine::Color accentDeep = engine::rgb(28, 160, 214);
    engine::Color text = engine::rgb(255, 255, 255);
    engine::Color quietText = engine::rgb(255, 255, 255, 0.6f);
    // The overlay over a picture that loads: how dark the screen goes behind its pill.
    float overlayAlpha = 0.45f;
};

}  // namespace tonkerel
