#include "gameplay/touch_resolver.h"

#include <algorithm>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/animator.h"
#include "engine/render/particle_burst.h"
#include "gameplay/box.h"
#include "gameplay/game_controller.h"

namespace tonkerel {

TouchResolver::TouchResolver(GameController& controller) : controller_(controller) {
    touchedLastFrame_.reserve(16);
    thisFrame_.reserve(16);
}

Box* TouchResolver::searchPool(const ObjectPool& pool, engine::Vec2 p, bool heldOnly) {
    for (const auto& handle : pool.activeObjects()) {
        if (!handle) continue;
        Box* box = handle->getComponent<Box>();
        if (!box) continue;
        const engine::Vec3 at = box->transform().localPosition();
        if (p.x < at.x - 1.1f || p.x > at.x + 1.1f) continue;
        if (p.y < at.y - 0.5f || p.y > at.y + box->height + 0.5f) continue;
        if (!heldOnly && box->touched) continue;
        return box;
    }
    return nullptr;
}

Box* TouchResolver::findBox(engine::Vec2 p, bool heldOnly) const {
    if (Box* box = searchPool(controller_.longBoxPool, p, heldOnly)) return box;
    if (heldOnly) return nullptr;
    if (Box* box = searchPool(controller_.shortBoxPool, p, false)) return box;
    return searchPool(controller_.bonusBoxPool, p, false);
}

void TouchResolver::process() {
    const engine::Input& input = controller_.engine().input();
    if (input.touchCount() == 0) {
        touchedLastFrame_.clear();
        return;
    }
    thisFrame_.clear();
    const engine::Camera* camera = controller_.parts().camera;
    const float boardY = controller_.board->transform().position().y;
    const float timeScale = controller_.engine().time().timeScale();
    for (const engine::Touch& touch : input.touches()) {
        const engine::Vec3 world =
            camera ? camera->screenToWorldPoint(touch.position) : engine::Vec3{touch.position.x, touch.position.y, 0.0f};
        // A finger that came down or lifted between two frames is answered as of its own
        // instant: the board stood higher then by what it has fallen since, and the notes count
        // from then. A held finger follows the frame.
        const bool stamped = touch.phase == engine::TouchPhase::Began || touch.phase == engine::TouchPhase::Ended;
        const float age = stamped ? static_cast<float>(input.ageOf(touch.timestamp)) * timeScale : 0.0f;
        boardLift_ = controller_.speed * age;
        const std::optional<double> instant = stamped && input.frameInstant() ? std::optional<double>(touch.timestamp)
                                                                              : input.frameInstant();
        controller_.notePlayer().setTouchInstant(instant, age);
        // Signed: the first row starts below the board's origin, and a finger under the
        // origin must not read as the same height above it (on the next row up).
        const engine::Vec2 p{world.x, world.y - (boardY + boardLift_)};
        playTouchEffect(world, touch.phase == engine::TouchPhase::Began);
        switch (touch.phase) {
            case engine::TouchPhase::Began:
                if (Box* box = findBox(p, false)) {
                    controller_.tapFloor = box->getTopAnchorLocal();
                    tap(*box, p);
                    thisFrame_.push_back(box);
                } else if (p.y > controller_.tapFloor) {
                    controller_.showPreGameOver(world);
                }
                break;
            case engine::TouchPhase::Moved:
            case engine::TouchPhase::Stationary:
                if (Box* box = findBox(p, true)) {
                    hold(*box, p);
                    thisFrame_.push_back(box);
                }
                break;
            case engine::TouchPhase::Ended:
                if (Box* box = findBox(p, false)) release(*box);
                break;
            case engine::TouchPhase::Canceled: break;
        }
        if (!controller_.isPlaying()) break;  // a failed tap ends the play here
    }
    boardLift_ = 0.0f;
    controller_.notePlayer().setTouchInstant(std::nullopt, 0.0f);
    for (Box* box : touchedLastFrame_) {
        const bool stillHeld = std::any_of(thisFrame_.begin(), thisFrame_.end(),
                                           [box](const Box* b) { return b->index == box->index; });
        if (!stillHeld && box->isAlive()) box->touchEnd();
    }
    touchedLastFrame_.swap(thisFrame_);
}

void TouchResolver::tap(Box& box, engine::Vec2 p) {
    const float relY = p.y - box.transform().localPosition().y;
    if (!box.touchedBox(relY, controller_.board->transform().localPosition().y + boardLift_)) return;
    controller_.observers().onTap(box.index);
    box.calculateDelay();
    box.getListNotes(relY, chord_);
    if (!chord_.empty()) controller_.playListSound(chord_, box, false);
    box.getListNotesTrack2(relY, chord_);
    if (!chord_.empty()) controller_.playListSound(chord_, box, true);
    lastTouched_ = &box;
}

void TouchResolver::hold(Box& box, engine::Vec2 p) {
    if (!box.holding) return;
    const float relY = p.y - box.transform().localPosition().y;
    box.longTouchedBox(relY);
    box.getListNotes(relY, chord_);
    if (chord_.empty()) return;
    box.calculateDelay();
    controller_.playListSound(chord_, box, false);
}

void TouchResolver::release(Box& box) {
    box.touchEnd();
    lastTouched_ = nullptr;
    std::erase(touchedLastFrame_, &box);
}

void TouchResolver::playTouchEffect(const engine::Vec3& world, bool began) {
    ObjectPool& pool = controller_.touchEffectPool;
    engine::GameObject* effect = pool.take();
    if (!effect) {
        const PlayFieldParts& parts = controller_.parts();
        if (!parts.makeTouchEffect) return;
        effect = parts.makeTouchEffect(controller_.gameObject(), parts.factoryContext);
        pool.addActive(effect);
    }
    effect->transform().setPosition(world);
    if (auto* animator = effect->getComponent<engine::Animator>()) animator->play("TouchEffect");
    // Only a new finger sparkles; a held one keeps its ring.
    if (began) {
        if (auto* sparks = effect->getComponent<engine::ParticleBurst>()) sparks->burst(8);
    }
    controller_.startRoutine(returnEffect(effect));
}

void TouchResolver::reserveEffects(int effects) {
    if (effects > 0) engine::Routine::reserve(returnEffect(nullptr), static_cast<std::size_t>(effects));
}

engine::Routine TouchResolver::returnEffect(engine::GameObject* effect) {
    engine::Handle<engine::GameObject> held(effect);
    co_await engine::waitSeconds(1.0);
    if (held) controller_.touchEffectPool.release(held.get(), false);
}

}  // namespace tonkerel
