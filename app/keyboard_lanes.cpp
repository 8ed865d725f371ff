#include "app/keyboard_lanes.h"

#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "gameplay/box.h"
#include "gameplay/game_controller.h"

namespace tonkerel {

namespace {

// When a lane touch happened, on the clock the window's events carry: the key's own stamp when
// it changed this frame, else the frame's instant. Headless input has no such clock and keeps
// the frame's time.
double laneStamp(engine::Engine& engine, engine::Key key) {
    const engine::Input& input = engine.input();
    if (!input.frameInstant()) return engine.time().realtimeSinceStartup();
    if (input.getKeyDown(key) || input.getKeyUp(key)) return input.keyTimestamp(key);
    return *input.frameInstant();
}

}  // namespace

bool KeyboardLanes::aim(int lane, engine::Vec2& screen) const {
    const PlayFieldParts& parts = controller_->parts();
    if (!parts.camera || !parts.lanes[static_cast<std::size_t>(lane)]) return false;
    const float laneX = parts.lanes[static_cast<std::size_t>(lane)]->transform().localPosition().x;
    // Only what the player can see: a box still above the screen is not in reach of a key.
    const float screenTop =
        parts.camera->screenToWorldPoint({0.0f, parts.camera->screenSize().y}).y;
    const Box* lowest = nullptr;
    const Box* inLane = nullptr;
    float lowestY = std::numeric_limits<float>::max();
    for (const ObjectPool* pool :
         {&controller_->longBoxPool, &controller_->shortBoxPool, &controller_->bonusBoxPool}) {
        for (const auto& handle : pool->activeObjects()) {
            const Box* box = handle ? handle->getComponent<Box>() : nullptr;
            if (!box || box->touched) continue;
            const float y = box->transform().position().y;
            if (y >= screenTop) continue;
            const bool mine = std::fabs(box->transform().localPosition().x - laneX) < 0.4f;
            if (y < lowestY - kSameRow) {
                lowest = box, lowestY = y, inLane = mine ? box : nullptr;
            } else if (mine && std::fabs(y - lowestY) <= kSameRow) {
                inLane = box;
            }
        }
    }
    if (!lowest) return false;
    // A little above the row's bottom edge, where a finger would land; beside the row when the
    // lane has no box in it, which fails as such a touch does.
    const float y = lowestY + 0.35f;
    const float worldX = inLane ? inLane->transform().position().x
                                : laneX + controller_->board->transform().position().x;
    screen = parts.camera->worldToScreenPoint({worldX, y, 0.0f});
    return true;
}

void KeyboardLanes::update() {
    if (!controller_) return;
    const engine::Input& input = engine().input();
    for (int lane = 0; lane < 4; ++lane) {
        const std::size_t i = static_cast<std::size_t>(lane);
        const engine::Key key = keys_[i];
        if (input.getKeyDown(key)) {
            pressLane(lane);
        } else if (!input.getKey(key) && !midiHeld_[i]) {
            releaseLane(lane);
        }
    }
}

void KeyboardLanes::holdLane(int lane, bool held) {
    if (!controller_ || lane < 0 || lane >= 4) return;
    const std::size_t i = static_cast<std::size_t>(lane);
    midiHeld_[i] = held;
    if (held) {
        pressLane(lane);
    } else if (!engine().input().getKey(keys_[i])) {
        releaseLane(lane);
    }
}

void KeyboardLanes::pressLane(int lane) {
    const std::size_t i = static_cast<std::size_t>(lane);
    if (down_[i] || !controller_->isPlaying() || !aim(lane, at_[i])) return;
    engine().input().pressTouch(kFirstFinger + lane, at_[i], laneStamp(engine(), keys_[i]));
    down_[i] = true;
}

void KeyboardLanes::releaseLane(int lane) {
    const std::size_t i = static_cast<std::size_t>(lane);
    if (!down_[i]) return;
    engine().input().releaseTouch(kFirstFinger + lane, at_[i], laneStamp(engine(), keys_[i]));
    down_[i] = false;
}

}  // namespace tonkerel
