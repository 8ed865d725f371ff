// One entry of the TweenManager's fixed pool, and what it carries: the tweened value and its
// update callback (one alternative per value type), the steps of a sequence, or nothing for a
// delayed call or a wait. Only the TweenManager reads and writes slots.
// Depends on the math types and the inline callable.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <variant>

#include "engine/core/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/inline_function.h"

namespace engine {

template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, Vec2> || std::same_as<T, Vec3> ||
    std::same_as<T, Color>;

using TweenCallback = InlineFunction<void()>;
template <TweenValue T>
using TweenUpdate = InlineFunction<void(T)>;

inline constexpr std::uint32_t kNoSlot = std::numeric_limits<std::uint32_t>::max();

template <TweenValue T>
struct ValueTrack {
    T from;
    T to;
    TweenUpdate<T> onUpdate;
};

// Steps are slots of the same pool, chained through TweenSlot::nextStep.
struct SequenceSteps {
    std::uint32_t first = kNoSlot;
    std::uint32_t last = kNoSlot;
    std::uint32_t current = kNoSlot;
};

using TweenTrack = std::variant<std::monostate, ValueTrack<float>, ValueTrack<Vec2>,
                                ValueTrack<Vec3>, ValueTrack<Color>, SequenceSteps>;

enum class SlotState : std::uint8_t {
    Free,
    Active,
    // Finished or stopped; its callbacks are kept until the manager is outside every callback.
    Retired,
};

// Plain settings, reset in one assignment when a slot is reused.
struct TweenSettings {
    const void* target = nullptr;
    float duration = 0.0f;
    float delay = 0.0f;
    float delayLeft = 0.0f;
    float elapsed = 0.0f;  // within the current leg
    int loopsLeft = 0;     // legs still to play after this one; -1 forever
    int id = 0;
    bool hasId = false;
    Ease ease = Ease::OutExpo;
    bool realTime = false;
    bool pingPong = false;
    bool reversed = false;  // the current leg runs from `to` back to `from`
    bool paused = false;
    std::uint8_t updateDepth = 0;  // calls of its own on-update now running
};

struct TweenSlot {
    TweenTrack track;
    TweenCallback onComplete;
    TweenSettings settings;
    SlotState state = SlotState::Free;
    std::uint32_t generation = 1;
    std::uint32_t nextFree = kNoSlot;
    std::uint32_t sequence = kNoSlot;  // the sequence this slot is a step of
    std::uint32_t nextStep = kNoSlot;
};

}  // namespace engine
