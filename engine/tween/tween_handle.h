// Names one tween, delayed call or sequence in the TweenManager's pool: the slot and the
// generation the slot had when the tween started. Once that tween ends the slot's generation
// moves on, so an old handle simply reads as inactive and stopping it does nothing.
#pragma once

#include <cstdint>

namespace engine {

struct TweenHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: never named a tween (e.g. the pool was full)

    explicit operator bool() const { return generation != 0; }
    bool operator==(const TweenHandle&) const = default;
};

}  // namespace engine
