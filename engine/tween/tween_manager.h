// The engine's value tweens: a float, Vec2, Vec3 or Color moved from one value to another along
// an easing curve, delayed calls, and sequences of tweens, waits and calls played one after
// another. Each carries a target identifier (usually the object whose property it moves) so
// everything of one object can be stopped at once, and runs on scaled game time or on real
// time (which keeps going while the time scale is 0, e.g. in a pause).
//
// Everything lives in a fixed pool sized at construction, and callbacks are stored inline, so
// starting, running and ending tweens during play allocates nothing; a full pool logs an error
// and hands back an inactive handle. Callbacks may stop or start tweens freely: an ended slot
// is recycled only once no callback is running, and tweens started inside a frame's pass first
// move on the next frame. The engine calls advance() once a frame.
// Depends on engine/core (log, math).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/tween_slot.h"

namespace engine {

class TweenManager {
  public:
    static constexpr std::size_t kDefaultCapacity = 1024;

    // Sets up a tween that is already running; each call returns the builder for chaining and
    // does nothing once the tween has ended. T is the tweened type, or void for a delayed call.
    template <class T>
    class TweenBuilder {
      public:
        TweenHandle handle() const { return handle_; }
        operator TweenHandle() const { return handle_; }

        TweenBuilder ease(Ease curve) requires TweenValue<T> {
            if (TweenSlot* slot = manager_->activeSlot(handle_)) slot->settings.ease = curve;
            return *this;
        }
        // Seconds before the tween starts moving, on the tween's own clock.
        TweenBuilder delay(float seconds) {
            manager_->setDelay(handle_, seconds);
            return *this;
        }
        // Runs on real time: keeps going while the time scale is 0.
        TweenBuilder realTime(bool on = true) {
            if (TweenSlot* slot = manager_->activeSlot(handle_)) slot->settings.realTime = on;
            return *this;
        }
        // Plays count more times after the first; -1 repeats forever.
        TweenBuilder loops(int count) requires TweenValue<T> {
            manager_->setLoops(handle_, count);
            return *this;
        }
        // Each repeat runs back the way it came; an even number of plays ends at `from`.
        TweenBuilder pingPong(bool on = true) requires TweenValue<T> {
            if (TweenSlot* slot = manager_->activeSlot(handle_)) slot->settings.pingPong = on;
            return *this;
        }
        TweenBuilder id(int id) {
            manager_->setId(handle_, id);
            return *this;
        }
        // Called with each new value; the last call gets exactly the end value.
        template <class F>
        requires TweenValue<T> TweenBuilder onUpdate(F&& callback) {
            manager_->setOnUpdate(handle_, TweenUpdate<T>(std::forward<F>(callback)));
            return *this;
        }
        // Called once, after the last update, when the tween plays out or is stopped with
        // `complete`.
        TweenBuilder onComplete(TweenCallback callback) {
            manager_->setOnComplete(handle_, std::move(callback));
            return *this;
        }

      private:
        friend class TweenManager;
        TweenBuilder(TweenManager& manager, TweenHandle handle)
            : manager_(&manager), handle_(handle) {}

        TweenManager* manager_;
        TweenHandle handle_;
    };

    // Builds a sequence that plays its steps one after another; time left over when a step
    // ends goes to the next, so waits of 0.5 s and 0.5 s end exactly 1 s in. The sequence's
    // clock (game or real time) drives every step.
    class SequenceBuilder {
      public:
        TweenHandle handle() const { return handle_; }
        operator TweenHandle() const { return handle_; }

        // Takes a running tween or delayed call out of the frame and makes it the next step;
        // it starts over (with its delay) when its turn comes.
        SequenceBuilder append(TweenHandle step) {
            manager_->appendStep(handle_, step);
            return *this;
        }
        SequenceBuilder appendInterval(float seconds) {
            manager_->appendInterval(handle_, seconds);
            return *this;
        }
        SequenceBuilder appendCallback(TweenCallback callback) {
            manager_->appendCallback(handle_, std::move(callback));
            return *this;
        }
        SequenceBuilder delay(float seconds) {
            manager_->setDelay(handle_, seconds);
            return *this;
        }
        SequenceBuilder realTime(bool on = true) {
            if (TweenSlot* slot = manager_->activeSlot(handle_)) slot->settings.realTime = on;
            return *this;
        }
        SequenceBuilder id(int id) {
            manager_->setId(handle_, id);
            return *this;
        }
        // Called once, after the last step.
        SequenceBuilder onComplete(TweenCallback callback) {
            manager_->setOnComplete(handle_, std::move(callback));
            return *this;
        }

      private:
        friend class TweenManager;
        SequenceBuilder(TweenManager& manager, TweenHandle handle)
            : manager_(&manager), handle_(handle) {}

        TweenManager* manager_;
        TweenHandle handle_;
    };

    explicit TweenManager(std::size_t capacity = kDefaultCapacity);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Moves from `from` to `to` over `duration` seconds with exponential ease-out unless told
    // otherwise. A duration of 0 jumps to `to` on the next advance.
    template <TweenValue T>
    TweenBuilder<T> value(const void* target, T from, std::type_identity_t<T> to, float duration) {
        const std::uint32_t index = acquire(target, duration);
        if (index != kNoSlot) {
            auto& track = slots_[index].track.template emplace<ValueTrack<T>>();
            track.from = from;
            track.to = to;
        }
        return TweenBuilder<T>(*this, handleOf(index));
    }
    // Calls `callback` after `seconds`.
    TweenBuilder<void> delayedCall(const void* target, float seconds, TweenCallback callback);
    SequenceBuilder sequence(const void* target);

    // With `complete`, the tween first jumps to its end: its last update and on-complete run
    // (for a sequence, every remaining step's too). Stale handles are ignored.
    void stop(TweenHandle handle, bool complete = false);
    // Every tween, delayed call and sequence started with this target, in the order they were
    // started; ones started by their callbacks meanwhile keep running. A null target matches
    // nothing. Steps of a sequence go with their sequence.
    void stopAll(const void* target, bool complete = false);
    void stopById(int id, bool complete = false);
    // Everything, without completing.
    void stopAll();

    void pause(TweenHandle handle);
    void resume(TweenHandle handle);
    bool isActive(TweenHandle handle) const;
    bool isPaused(TweenHandle handle) const;

    // Slots in use by running tweens, delayed calls, sequences and their steps.
    std::size_t activeCount() const { return activeCount_; }
    std::size_t capacity() const { return slots_.size(); }

    // One frame: game-time tweens move by scaledDt, real-time ones by unscaledDt. Tweens that
    // end in the same frame complete in the order they were started.
    void advance(float scaledDt, float unscaledDt);

  private:
    class CallbackScope;
    struct StepResult {
        bool done;
        float leftover;  // seconds of this frame not used by a step that ended
    };

    TweenHandle handleOf(std::uint32_t index) const;
    TweenSlot* activeSlot(TweenHandle handle);
    const TweenSlot* activeSlot(TweenHandle handle) const;
    std::uint32_t acquire(const void* target, float duration);
    void release(std::uint32_t index);
    void retire(std::uint32_t index);
    void sweep();

    void setDelay(TweenHandle handle, float seconds);
    void setLoops(TweenHandle handle, int count);
    void setId(TweenHandle handle, int id);
    void setOnComplete(TweenHandle handle, TweenCallback&& callback);
    template <TweenValue T>
    void setOnUpdate(TweenHandle handle, TweenUpdate<T>&& callback);

    TweenSlot* sequenceSlot(TweenHandle sequence);
    void appendStep(TweenHandle sequence, TweenHandle step);
    void appendInterval(TweenHandle sequence, float seconds);
    void appendCallback(TweenHandle sequence, TweenCallback&& callback);
    void link(std::uint32_t sequence, std::uint32_t step);

    StepResult step(std::uint32_t index, float dt);
    StepResult stepTimed(std::uint32_t index, float dt);
    StepResult stepSequence(std::uint32_t index, float dt);
    void applyProgress(TweenSlot& slot, float linear);
    void applyEnd(TweenSlot& slot);
    void finish(std::uint32_t index);
    void completeNow(std::uint32_t index);
    void end(std::uint32_t index, bool complete);
    template <class Matches>
    void endMatching(Matches matches, bool complete);

    std::vector<TweenSlot> slots_;
    // Top-level entries in the order they were started; reserved to the pool's capacity.
    std::vector<std::uint32_t> order_;
    std::uint32_t freeHead_ = kNoSlot;
    std::size_t activeCount_ = 0;
    int callbackDepth_ = 0;
    bool advancing_ = false;
};

template <TweenValue T>
void TweenManager::setOnUpdate(TweenHandle handle, TweenUpdate<T>&& callback) {
    TweenSlot* slot = activeSlot(handle);
    if (!slot) return;
    if (slot->settings.updateDepth > 0) {
        // Replacing it would destroy the callable that is running right now.
        Log::warning("A tween's on-update cannot be replaced from inside itself; kept the old one");
        return;
    }
    if (auto* track = std::get_if<ValueTrack<T>>(&slot->track))
        track->onUpdate = std::move(callback);
}

}  // namespace engine
