// Turns the fingers on the screen into taps, holds and releases of boxes, and a tap on an empty
// lane beside a box row into a failed tap. Runs inside the controller's frame step once the
// board moves.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "gameplay/note_chord.h"

namespace engine {
class GameObject;
}

namespace tonkerel {

class Box;
class GameController;
class ObjectPool;

class TouchResolver {
public:
    explicit TouchResolver(GameController& controller);

    void process();
    void clear() { touchedLastFrame_.clear(); }
    // Room for `effects` more touch effects waiting to go back to their pool.
    void reserveEffects(int effects);

    // The first untouched box under a board-space point (long boxes, then short, then bonus);
    // with heldOnly, long boxes only, touched ones included.
    Box* findBox(engine::Vec2 boardPoint, bool heldOnly) const;
    void tap(Box& box, engine::Vec2 boardPoint);
    void hold(Box& box, engine::Vec2 boardPoint);
    void release(Box& box);

    const std::vector<Box*>& touchedLastFrame() const { return touchedLastFrame_; }
    Box* lastTouched() const { return lastTouched_; }

private:
    static Box* searchPool(const ObjectPool& pool, engine::Vec2 p, bool heldOnly);
    void playTouchEffect(const engine::Vec3& world, bool began);
    engine::Routine returnEffect(engine::GameObject* effect);

    GameController& controller_;
    std::vector<Box*> touchedLastFrame_;
    std::vector<Box*> thisFrame_;
    Box* lastTouched_ = nullptr;
    NoteChord chord_;
    // How much higher the board stood at the instant of the touch being answered.
    float boardLift_ = 0.0f;
};

}  // namespace tonkerel
