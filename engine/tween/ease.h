// Easing curves for tweens: each maps linear progress t in [0, 1] to eased progress. Every curve
// gives exactly 0 at t = 0 and exactly 1 at t = 1, so a tween starts and lands on its values;
// back and elastic curves overshoot in between. Depends on nothing.
#pragma once

#include <array>
#include <cstdint>

namespace engine {

enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InExpo,
    OutExpo,
    InOutExpo,
    OutBack,
    OutElastic,
    OutBounce,
    InOutSine,
};

// Every curve, for code and tests that walk them all. Keep in step with the enum.
inline constexpr std::array<Ease, 14> kAllEases = {
    Ease::Linear,   Ease::InQuad,     Ease::OutQuad,   Ease::InOutQuad, Ease::InCubic,
    Ease::OutCubic, Ease::InOutCubic, Ease::InExpo,    Ease::OutExpo,   Ease::InOutExpo,
    Ease::OutBack,  Ease::OutElastic, Ease::OutBounce, Ease::InOutSine,
};

// t outside [0, 1] is clamped.
float ease(Ease curve, float t);

}  // namespace engine
