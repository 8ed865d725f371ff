#include "engine/render/animator.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace {

template <class KeyT, class ValueT>
ValueT sample(const std::vector<KeyT>& keys, float t, ValueT fallback) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].time) continue;
        const KeyT& a = keys[i - 1];
        const KeyT& b = keys[i];
        const float span = b.time - a.time;
        return lerp(a.value, b.value, span > 0.0f ? (t - a.time) / span : 1.0f);
    }
    return keys.back().value;
}

const std::string kNoState;

}  // namespace

void Animator::addState(AnimationClip clip) { states_.push_back(std::move(clip)); }

void Animator::replaceState(AnimationClip clip) {
    const int index = find(clip.name);
    if (index < 0) {
        addState(std::move(clip));
        return;
    }
    states_[static_cast<std::size_t>(index)] = std::move(clip);
}

void Animator::addTrigger(std::string trigger, std::string state) {
    triggers_.push_back({std::move(trigger), std::move(state)});
}

int Animator::find(std::string_view state) const {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == state) return static_cast<int>(i);
    }
    return -1;
}

void Animator::play(std::string_view state) {
    const int found = find(state);
    if (found < 0) {
        Log::warning("Animator on " + gameObject().name() + " has no state " + std::string(state));
        return;
    }
    current_ = found;
    time_ = 0.0f;
    ++playCount_;
    evaluate();
}

void Animator::setTrigger(std::string_view trigger) {
    for (const Trigger& t : triggers_) {
        if (t.name == trigger) {
            play(t.state);
            return;
        }
    }
    Log::warning("Animator on " + gameObject().name() + " has no trigger " + std::string(trigger));
}

const std::string& Animator::currentState() const {
    return current_ >= 0 ? states_[static_cast<std::size_t>(current_)].name : kNoState;
}

bool Animator::isFinished() const {
    if (current_ < 0) return true;
    const AnimationClip& clip = states_[static_cast<std::size_t>(current_)];
    return !clip.loop && time_ >= clip.length;
}

void Animator::advance(float seconds) {
    if (current_ < 0) return;
    const AnimationClip& clip = states_[static_cast<std::size_t>(current_)];
    time_ += seconds;
    if (clip.loop && clip.length > 0.0f) {
        while (time_ >= clip.length) time_ -= clip.length;
    } else if (time_ >= clip.length && !clip.next.empty()) {
        const int next = find(clip.next);
        if (next >= 0) {
            current_ = next;
            time_ = 0.0f;
            ++playCount_;
        }
    }
    evaluate();
}

void Animator::evaluate() {
    const AnimationClip& clip = states_[static_cast<std::size_t>(current_)];
    const float t = std::min(time_, clip.length);
    scale_ = {sample(clip.scaleX, t, 1.0f), sample(clip.scaleY, t, 1.0f)};
    tint_ = sample(clip.color, t, Color{1.0f, 1.0f, 1.0f, 1.0f});
    tint_.a *= sample(clip.alpha, t, 1.0f);
}

void Animator::update() { advance(engine().time().deltaTime()); }

}  // namespace engine
