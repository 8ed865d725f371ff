#include "engine/routine/routine_scheduler.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/web_request.h"

namespace engine {

// Room for a busy play's routines (a fade per sounding note, a return per touch effect), so
// the list never grows while one runs.
RoutineScheduler::RoutineScheduler(const Time& time) : time_(time) { entries_.reserve(1024); }

RoutineScheduler::~RoutineScheduler() { stopAll(); }

RoutineHandle RoutineScheduler::start(Routine routine, const Component* owner) {
    if (!routine.valid()) return {};
    if (owner && !owner->isAlive()) {
        Log::warning("A routine was started on a destroyed component; it does not run");
        return {};
    }
    Entry entry;
    entry.root = routine.release();
    entry.root.promise().innermost = entry.root;
    entry.id = nextId_++;
    entry.owner = owner;
    if (owner) entry.ownerLife = owner->lifeToken();
    entries_.push_back(std::move(entry));
    const std::uint64_t id = entries_.back().id;
    // step() may start further routines and grow the list, so look the entry up by id after.
    step(entries_.back());
    if (passDepth_ == 0) compact();
    return RoutineHandle{id};
}

void RoutineScheduler::step(Entry& entry) {
    const std::uint64_t id = entry.id;
    Routine::Handle current = entry.root.promise().innermost;
    entry.running = true;
    ++passDepth_;
    current.resume();
    --passDepth_;
    // Resuming may have appended entries and moved the vector; find ours again.
    for (Entry& e : entries_) {
        if (e.id != id) continue;
        e.running = false;
        if (e.stopRequested || e.root.done()) {
            destroy(e);
        } else {
            armWait(e);
        }
        return;
    }
}

void RoutineScheduler::armWait(Entry& entry) {
    const RoutineWait& wait = entry.root.promise().wait;
    entry.waitFrame = time_.frameCount();
    switch (wait.kind) {
        case WaitKind::GameTime: entry.deadline = time_.time() + wait.seconds; break;
        case WaitKind::RealTime: entry.deadline = time_.realtimeSinceStartup() + wait.seconds; break;
        default: entry.deadline = 0.0; break;
    }
}

bool RoutineScheduler::isDue(const Entry& entry) const {
    if (!entry.root || entry.running) return false;
    if (entry.ownerLife && !entry.ownerLife->alive) return false;
    const RoutineWait& wait = entry.root.promise().wait;
    const bool laterFrame = time_.frameCount() > entry.waitFrame;
    switch (wait.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame: return laterFrame;
        case WaitKind::EndOfFrame: return false;
        case WaitKind::GameTime: return laterFrame && time_.time() >= entry.deadline;
        case WaitKind::RealTime: return laterFrame && time_.realtimeSinceStartup() >= entry.deadline;
        case WaitKind::Condition: return laterFrame && wait.check(wait.context);
        case WaitKind::Request: return !wait.request || wait.request->isDone();
    }
    return false;
}

void RoutineScheduler::runPass(bool endOfFramePass) {
    ++passDepth_;
    // Routines started during the pass are not visited by it; they already ran to a wait.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        if (!entry.root) continue;
        if (entry.ownerLife && !entry.ownerLife->alive) {
            destroy(entry);
            continue;
        }
        const bool due = endOfFramePass
                             ? entry.root.promise().wait.kind == WaitKind::EndOfFrame && !entry.running
                             : isDue(entry);
        if (due) step(entries_[i]);
    }
    --passDepth_;
    if (passDepth_ == 0) compact();
}

void RoutineScheduler::resumeFrame() { runPass(false); }

void RoutineScheduler::resumeEndOfFrame() { runPass(true); }

void RoutineScheduler::destroy(Entry& entry) {
    if (!entry.root) return;
    if (entry.running) {
        // It is executing right now (it stopped itself); finish it once it suspends.
        entry.stopRequested = true;
        return;
    }
    Routine::Handle root = entry.root;
    entry.root = {};
    // Destroying the root frame also destroys any child routine it is awaiting.
    root.destroy();
}

void RoutineScheduler::compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.root; });
}

void RoutineScheduler::stop(RoutineHandle handle) {
    for (Entry& entry : entries_) {
        if (entry.id == handle.id) destroy(entry);
    }
    if (passDepth_ == 0) compact();
}

void RoutineScheduler::stopAllOf(const Component* owner) {
    for (Entry& entry : entries_) {
        if (entry.owner == owner) destroy(entry);
    }
    if (passDepth_ == 0) compact();
}

void RoutineScheduler::stopAll() {
    for (Entry& entry : entries_) destroy(entry);
    if (passDepth_ == 0) compact();
}

bool RoutineScheduler::isRunning(RoutineHandle handle) const {
    for (const Entry& entry : entries_) {
        if (entry.id == handle.id) return entry.root && !entry.stopRequested;
    }
    return false;
}

std::size_t RoutineScheduler::count() const {
    std::size_t n = 0;
    for (const Entry& entry : entries_) n += (entry.root && !entry.stopRequested) ? 1 : 0;
    return n;
}

}  // namespace engine
