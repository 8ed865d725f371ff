#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {
namespace {

// Slot indices must stay below kNoSlot; a million tweens is far past any screen of this game.
constexpr std::size_t kMaxCapacity = std::size_t{1} << 20;

std::size_t checkedCapacity(std::size_t capacity) {
    if (capacity == 0) {
        Log::warning("Tween pool capacity 0 would refuse every tween; using 1");
        return 1;
    }
    if (capacity > kMaxCapacity) {
        Log::warning("Tween pool capacity " + std::to_string(capacity) + " is too large; using " +
                     std::to_string(kMaxCapacity));
        return kMaxCapacity;
    }
    return capacity;
}

float checkedSeconds(float seconds, const char* what) {
    if (std::isfinite(seconds) && seconds >= 0.0f) return seconds;
    Log::warning(std::string("Tween ") + what + " " + std::to_string(seconds) +
                 " is not a valid number of seconds; using 0");
    return 0.0f;
}

// A stalled or broken clock moves nothing rather than running tweens backwards.
float checkedStep(float dt) {
    return std::isfinite(dt) && dt > 0.0f ? dt : 0.0f;
}

bool endsOnReturnLeg(const TweenSettings& s) {
    if (!s.pingPong || s.loopsLeft < 0) return false;
    // The last leg runs the other way once for each leg still to come.
    return s.reversed != (s.loopsLeft % 2 == 1);
}

// The current leg and legsEnded - 1 more have ended but the tween goes on.
void startLaterLeg(TweenSettings& s, double legsEnded) {
    if (s.loopsLeft > 0) s.loopsLeft -= static_cast<int>(legsEnded);
    if (s.pingPong && std::fmod(legsEnded, 2.0) == 1.0) s.reversed = !s.reversed;
    const double intoLeg = static_cast<double>(s.elapsed) - legsEnded * s.duration;
    s.elapsed = std::clamp(static_cast<float>(intoLeg), 0.0f, s.duration);
}

template <class Track, class T>
void notify(TweenSlot& slot, Track& track, const T& value) {
    if (!track.onUpdate) return;
    ++slot.settings.updateDepth;
    track.onUpdate(value);
    --slot.settings.updateDepth;
}

}  // namespace

// Held by every entry point that may run callbacks or end tweens: ended slots are recycled
// when the outermost one closes, never under a running callback.
class TweenManager::CallbackScope {
  public:
    explicit CallbackScope(TweenManager& manager) : manager_(manager) { ++manager_.callbackDepth_; }
    ~CallbackScope() {
        if (--manager_.callbackDepth_ == 0) manager_.sweep();
    }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

  private:
    TweenManager& manager_;
};

TweenManager::TweenManager(std::size_t capacity) : slots_(checkedCapacity(capacity)) {
    order_.reserve(slots_.size());
    for (std::uint32_t i = 0; i + 1 < slots_.size(); ++i)
        slots_[i].nextFree = i + 1;
    freeHead_ = 0;
}

TweenManager::~TweenManager() = default;

TweenManager::TweenBuilder<void> TweenManager::delayedCall(const void* target, float seconds,
                                                           TweenCallback callback) {
    const std::uint32_t index = acquire(target, seconds);
    if (index != kNoSlot) slots_[index].onComplete = std::move(callback);
    return TweenBuilder<void>(*this, handleOf(index));
}

TweenManager::SequenceBuilder TweenManager::sequence(const void* target) {
    const std::uint32_t index = acquire(target, 0.0f);
    if (index != kNoSlot) slots_[index].track.emplace<SequenceSteps>();
    return SequenceBuilder(*this, handleOf(index));
}

void TweenManager::stop(TweenHandle handle, bool complete) {
    if (!activeSlot(handle)) return;
    CallbackScope scope(*this);
    end(handle.index, complete);
}

void TweenManager::stopAll(const void* target, bool complete) {
    if (!target) return;
    endMatching([target](const TweenSettings& s) { return s.target == target; }, complete);
}

void TweenManager::stopById(int id, bool complete) {
    endMatching([id](const TweenSettings& s) { return s.hasId && s.id == id; }, complete);
}

void TweenManager::stopAll() {
    endMatching([](const TweenSettings&) { return true; }, false);
}

void TweenManager::pause(TweenHandle handle) {
    if (TweenSlot* slot = activeSlot(handle)) slot->settings.paused = true;
}

void TweenManager::resume(TweenHandle handle) {
    if (TweenSlot* slot = activeSlot(handle)) slot->settings.paused = false;
}

bool TweenManager::isActive(TweenHandle handle) const {
    return activeSlot(handle) != nullptr;
}

bool TweenManager::isPaused(TweenHandle handle) const {
    const TweenSlot* slot = activeSlot(handle);
    return slot && slot->settings.paused;
}

void TweenManager::advance(float scaledDt, float unscaledDt) {
    if (advancing_) {
        Log::warning("Tweens advanced from inside a tween callback; ignored");
        return;
    }
    CallbackScope scope(*this);
    advancing_ = true;
    const float gameDt = checkedStep(scaledDt);
    const float realDt = checkedStep(unscaledDt);
    // Entries added by callbacks during the pass lie past `count`: they move from next frame.
    const std::size_t count = order_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = order_[i];
        const TweenSlot& slot = slots_[index];
        if (slot.state != SlotState::Active || slot.sequence != kNoSlot) continue;
        step(index, slot.settings.realTime ? realDt : gameDt);
    }
    advancing_ = false;
}

TweenHandle TweenManager::handleOf(std::uint32_t index) const {
    if (index == kNoSlot) return {};
    return {index, slots_[index].generation};
}

TweenSlot* TweenManager::activeSlot(TweenHandle handle) {
    return const_cast<TweenSlot*>(std::as_const(*this).activeSlot(handle));
}

const TweenSlot* TweenManager::activeSlot(TweenHandle handle) const {
    if (handle.index >= slots_.size()) return nullptr;
    const TweenSlot& slot = slots_[handle.index];
    if (slot.generation != handle.generation || slot.state != SlotState::Active) return nullptr;
    return &slot;
}

std::uint32_t TweenManager::acquire(const void* target, float duration) {
    if (freeHead_ == kNoSlot) {
        Log::error("Cannot start a tween: tween pool full (capacity " +
                   std::to_string(slots_.size()) + ")");
        return kNoSlot;
    }
    const std::uint32_t index = freeHead_;
    TweenSlot& slot = slots_[index];
    freeHead_ = slot.nextFree;
    slot.nextFree = kNoSlot;
    slot.settings = TweenSettings{};
    slot.settings.target = target;
    slot.settings.duration = checkedSeconds(duration, "duration");
    slot.state = SlotState::Active;
    ++activeCount_;
    order_.push_back(index);
    return index;
}

void TweenManager::release(std::uint32_t index) {
    TweenSlot& slot = slots_[index];
    if (const auto* steps = std::get_if<SequenceSteps>(&slot.track)) {
        for (std::uint32_t step = steps->first; step != kNoSlot;) {
            const std::uint32_t next = slots_[step].nextStep;
            release(step);
            step = next;
        }
    }
    // The callables go while the slot still reads as ended, in case a capture's destructor
    // asks about it.
    slot.track = std::monostate{};
    slot.onComplete = nullptr;
    slot.state = SlotState::Free;
    slot.sequence = kNoSlot;
    slot.nextStep = kNoSlot;
    if (++slot.generation == 0) slot.generation = 1;
    slot.nextFree = freeHead_;
    freeHead_ = index;
}

void TweenManager::retire(std::uint32_t index) {
    TweenSlot& slot = slots_[index];
    if (slot.state != SlotState::Active) return;
    slot.state = SlotState::Retired;
    --activeCount_;
    if (const auto* steps = std::get_if<SequenceSteps>(&slot.track)) {
        for (std::uint32_t step = steps->first; step != kNoSlot; step = slots_[step].nextStep) {
            retire(step);
        }
    }
}

void TweenManager::sweep() {
    ++callbackDepth_;
    // Appended steps leave the frame's list: their sequence runs and recycles them.
    std::erase_if(order_,
                  [this](std::uint32_t index) { return slots_[index].sequence != kNoSlot; });
    std::size_t kept = 0;
    for (std::size_t read = 0; read < order_.size(); ++read) {
        const std::uint32_t index = order_[read];
        const TweenSlot& slot = slots_[index];
        if (slot.sequence != kNoSlot || slot.state == SlotState::Free) continue;
        if (slot.state == SlotState::Retired) {
            release(index);
            continue;
        }
        order_[kept++] = index;
    }
    order_.resize(kept);
    --callbackDepth_;
}

void TweenManager::setDelay(TweenHandle handle, float seconds) {
    TweenSlot* slot = activeSlot(handle);
    if (!slot) return;
    slot->settings.delay = checkedSeconds(seconds, "delay");
    slot->settings.delayLeft = slot->settings.delay;
}

void TweenManager::setLoops(TweenHandle handle, int count) {
    TweenSlot* slot = activeSlot(handle);
    if (!slot) return;
    if (count < -1) {
        Log::warning("Tween loop count " + std::to_string(count) + " is not valid; playing once");
        count = 0;
    }
    slot->settings.loopsLeft = count;
}

void TweenManager::setId(TweenHandle handle, int id) {
    TweenSlot* slot = activeSlot(handle);
    if (!slot) return;
    slot->settings.id = id;
    slot->settings.hasId = true;
}

void TweenManager::setOnComplete(TweenHandle handle, TweenCallback&& callback) {
    // An ended tween is no longer active, so a running on-complete is never replaced here.
    if (TweenSlot* slot = activeSlot(handle)) slot->onComplete = std::move(callback);
}

// A handle that never named a tween comes from a full pool, which has said so already.
TweenSlot* TweenManager::sequenceSlot(TweenHandle sequence) {
    TweenSlot* slot = activeSlot(sequence);
    if (!slot || !std::holds_alternative<SequenceSteps>(slot->track)) {
        if (sequence) Log::warning("Cannot add a step to a sequence that has ended");
        return nullptr;
    }
    return slot;
}

void TweenManager::appendStep(TweenHandle sequence, TweenHandle step) {
    if (!sequenceSlot(sequence) || !step) return;
    const TweenSlot* stepSlot = activeSlot(step);
    if (!stepSlot) {
        Log::warning("Cannot add a tween that has ended to a sequence");
        return;
    }
    if (std::holds_alternative<SequenceSteps>(stepSlot->track)) {
        Log::warning("A sequence cannot be a step of a sequence");
        return;
    }
    if (stepSlot->sequence != kNoSlot) {
        Log::warning("This tween is already a step of a sequence");
        return;
    }
    link(sequence.index, step.index);
}

void TweenManager::appendInterval(TweenHandle sequence, float seconds) {
    const TweenSlot* slot = sequenceSlot(sequence);
    if (!slot) return;
    const std::uint32_t index = acquire(slot->settings.target, seconds);
    if (index != kNoSlot) link(sequence.index, index);
}

void TweenManager::appendCallback(TweenHandle sequence, TweenCallback&& callback) {
    const TweenSlot* slot = sequenceSlot(sequence);
    if (!slot) return;
    const std::uint32_t index = acquire(slot->settings.target, 0.0f);
    if (index == kNoSlot) return;
    slots_[index].onComplete = std::move(callback);
    link(sequence.index, index);
}

void TweenManager::link(std::uint32_t sequence, std::uint32_t step) {
    TweenSlot& stepSlot = slots_[step];
    stepSlot.sequence = sequence;
    // A tween may have moved before it was appended; as a step it starts from the beginning.
    stepSlot.settings.elapsed = 0.0f;
    stepSlot.settings.delayLeft = stepSlot.settings.delay;
    stepSlot.settings.reversed = false;
    auto& steps = std::get<SequenceSteps>(slots_[sequence].track);
    if (steps.last == kNoSlot) {
        steps.first = step;
    } else {
        slots_[steps.last].nextStep = step;
    }
    steps.last = step;
    if (steps.current == kNoSlot) steps.current = step;
}

TweenManager::StepResult TweenManager::step(std::uint32_t index, float dt) {
    TweenSlot& slot = slots_[index];
    TweenSettings& s = slot.settings;
    if (slot.state != SlotState::Active) return {true, dt};
    if (s.paused) return {false, 0.0f};
    if (s.delayLeft > 0.0f) {
        if (dt < s.delayLeft) {
            s.delayLeft -= dt;
            return {false, 0.0f};
        }
        dt -= s.delayLeft;
        s.delayLeft = 0.0f;
    }
    if (std::holds_alternative<SequenceSteps>(slot.track)) return stepSequence(index, dt);
    return stepTimed(index, dt);
}

TweenManager::StepResult TweenManager::stepTimed(std::uint32_t index, float dt) {
    TweenSlot& slot = slots_[index];
    TweenSettings& s = slot.settings;
    if (s.duration <= 0.0f) {
        finish(index);
        return {true, dt};
    }
    s.elapsed += dt;
    // Counted in whole legs so a long frame over a short looping tween costs one step.
    const double legsEnded = std::floor(static_cast<double>(s.elapsed) / s.duration);
    if (legsEnded >= 1.0) {
        if (s.loopsLeft >= 0 && legsEnded > s.loopsLeft) {
            const double leftover = static_cast<double>(s.elapsed) -
                                    static_cast<double>(s.duration) * (s.loopsLeft + 1);
            finish(index);
            return {true, static_cast<float>(std::max(leftover, 0.0))};
        }
        startLaterLeg(s, legsEnded);
    }
    applyProgress(slot, s.elapsed / s.duration);
    return {slot.state != SlotState::Active, 0.0f};
}

TweenManager::StepResult TweenManager::stepSequence(std::uint32_t index, float dt) {
    TweenSlot& slot = slots_[index];
    auto& steps = std::get<SequenceSteps>(slot.track);
    // Each turn either waits on the current step or moves past it.
    while (steps.current != kNoSlot) {
        const StepResult result = step(steps.current, dt);
        if (slot.state != SlotState::Active) return {true, 0.0f};
        if (!result.done) return {false, 0.0f};
        steps.current = slots_[steps.current].nextStep;
        dt = result.leftover;
    }
    finish(index);
    return {true, dt};
}

void TweenManager::applyProgress(TweenSlot& slot, float linear) {
    // A return leg runs the same curve backwards in time.
    const float progress = slot.settings.reversed ? 1.0f - linear : linear;
    const float eased = ease(slot.settings.ease, progress);
    std::visit(
        [&](auto& track) {
            if constexpr (requires { track.onUpdate; }) {
                notify(slot, track, lerp(track.from, track.to, eased));
            }
        },
        slot.track);
}

void TweenManager::applyEnd(TweenSlot& slot) {
    // The stored end value itself, not a lerp that may miss it by a rounding step.
    const bool atStart = endsOnReturnLeg(slot.settings);
    std::visit(
        [&](auto& track) {
            if constexpr (requires { track.onUpdate; }) {
                notify(slot, track, atStart ? track.from : track.to);
            }
        },
        slot.track);
}

void TweenManager::finish(std::uint32_t index) {
    TweenSlot& slot = slots_[index];
    applyEnd(slot);
    // Stopped from inside its own last update: that stop wins over completing.
    if (slot.state != SlotState::Active) return;
    retire(index);
    slot.onComplete();
}

void TweenManager::completeNow(std::uint32_t index) {
    TweenSlot& slot = slots_[index];
    if (slot.state != SlotState::Active) return;
    if (auto* steps = std::get_if<SequenceSteps>(&slot.track)) {
        // As if the sequence had played out: each remaining step ends in turn.
        for (std::uint32_t step = steps->current;
             step != kNoSlot && slot.state == SlotState::Active; step = slots_[step].nextStep) {
            completeNow(step);
        }
        steps->current = kNoSlot;
    }
    finish(index);
}

void TweenManager::end(std::uint32_t index, bool complete) {
    if (complete) {
        completeNow(index);
    } else {
        retire(index);
    }
}

template <class Matches>
void TweenManager::endMatching(Matches matches, bool complete) {
    CallbackScope scope(*this);
    // Tweens that callbacks start meanwhile lie past `count` and are left running.
    const std::size_t count = order_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = order_[i];
        const TweenSlot& slot = slots_[index];
        if (slot.state != SlotState::Active || slot.sequence != kNoSlot) continue;
        if (matches(slot.settings)) end(index, complete);
    }
}

}  // namespace engine
