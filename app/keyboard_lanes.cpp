#include "app/keyboard_lanes.h"

#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "gameplay/box.h"
#include "gameplay/game_controller.h"

namespace tonkerel {

bool KeyboardLanes::aim(int lane, engine::Vec2& screen) const {
    const PlayFieldParts& parts = controller_->parts();
    if (!parts.camera || !parts.lanes[static_cast<std::size_t>(lane)]) return false;
    const float laneX = parts.lanes[static_cast<std::size_t>(lane)]->transform().localPosition().x;
    const Box* lowest = nullptr;
    const Box* lowestInLane = nullptr;
    float lowestY = std::numeric_limits<float>::max();
    float lowestInLaneY = lowestY;
    for (const ObjectPool* pool : {&controller_->longBoxPool, &controller_->shortBoxPool, &controller_->bonusBoxPool}) {
        for (const auto& handle : pool->activeObjects()) {
            const Box* box = handle ? handle->getComponent<Box>() : nullptr;
            if (!box || box->touched) continue;
            const engine::Vec3 at = box->transform().position();
            if (at.y < lowestY) lowest = box, lowestY = at.y;
            if (std::fabs(box->transform().localPosition().x - laneX) < 0.4f && at.y < lowestInLaneY) {
                lowestInLane = box, lowestInLaneY = at.y;
            }
        }
    }
    const Box* target = lowestInLane ? lowestInLane : lowest;
    if (!target) return false;
    // A little above the box's bottom edge, where a finger would land.
    const float y = (lowestInLane ? lowestInLaneY : lowestY) + 0.35f;
    const float worldX = lowestInLane ? lowestInLane->transform().position().x
                                      : laneX + controller_->board->transform().position().x;
    screen = parts.camera->worldToScreenPoint({worldX, y, 0.0f});
    return true;
}

void KeyboardLanes::update() {
    if (!controller_) return;
    engine::Input& input = engine().input();
    const double now = engine().time().realtimeSinceStartup();
    for (int lane = 0; lane < 4; ++lane) {
        const std::size_t i = static_cast<std::size_t>(lane);
        const engine::Key key = keys_[i];
        if (input.getKeyDown(key) && !down_[i] && controller_->isPlaying()) {
            if (aim(lane, at_[i])) {
                input.pressTouch(kFirstFinger + lane, at_[i], now);
                down_[i] = true;
            }
        } else if (down_[i] && !input.getKey(key)) {
            input.releaseTouch(kFirstFinger + lane, at_[i], now);
            down_[i] = false;
        }
    }
}

}  // namespace tonkerel
