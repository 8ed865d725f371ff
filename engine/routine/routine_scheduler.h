// Runs waiting routines: starts them, keeps their waits, resumes them at the frame's routine
// step and at its end, and ends them with their owning component.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/routine/routine.h"

namespace engine {

class Component;
class Time;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first wait. With no owner the routine belongs to the engine and
    // runs until it ends or the scheduler goes.
    RoutineHandle start(Routine routine, const Component* owner = nullptr);
    void stop(RoutineHandle handle);
    void stopAllOf(const Component* owner);
    void stopAll();

    bool isRunning(RoutineHandle handle) const;
    std::size_t count() const;

    // The frame's routine step: frame, time, condition and request waits that are due.
    void resumeFrame();
    // After drawing: routines waiting for the end of the frame.
    void resumeEndOfFrame();

private:
    struct Entry {
        Routine::Handle root;
        std::uint64_t id = 0;
        const Component* owner = nullptr;
        std::shared_ptr<LifeToken> ownerLife;
        std::uint64_t waitFrame = 0;  // frame in which the current wait began
        double deadline = 0.0;
        bool running = false;
        bool stopRequested = false;
    };

    void step(Entry& entry);
    void armWait(Entry& entry);
    bool isDue(const Entry& entry) const;
    void destroy(Entry& entry);
    void compact();
    void runPass(bool endOfFramePass);

    const Time& time_;
    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    int passDepth_ = 0;
};

}  // namespace engine
