#include "app/box_animations.h"

#include "engine/render/animator.h"

namespace tonkerel {
namespace {

engine::AnimationClip clip(const char* name, float length) {
    engine::AnimationClip c;
    c.name = name;
    c.length = length;
    return c;
}

}  // namespace

void addBoxAnimations(engine::Animator& animator, bool reduced) {
    // A new box grows into its lane.
    engine::AnimationClip init = clip("BoxInit", 0.12f);
    if (!reduced) init.scaleX = {{0.0f, 0.85f}, {0.12f, 1.0f}};
    init.alpha = {{0.0f, 0.0f}, {0.12f, 1.0f}};
    animator.replaceState(init);

    engine::AnimationClip bonusInit = clip("BoxBonusInit", 0.2f);
    if (!reduced) {
        bonusInit.scaleX = {{0.0f, 0.6f}, {0.14f, 1.08f}, {0.2f, 1.0f}};
        bonusInit.scaleY = {{0.0f, 0.6f}, {0.14f, 1.08f}, {0.2f, 1.0f}};
    }
    bonusInit.alpha = {{0.0f, 0.0f}, {0.1f, 1.0f}};
    animator.replaceState(bonusInit);

    // A played box keeps its place but fades to a grey ghost.
    engine::AnimationClip destroy = clip("BoxDestroy", 0.2f);
    destroy.color = {{0.0f, {1.0f, 1.0f, 1.0f, 1.0f}}, {0.2f, {0.55f, 0.55f, 0.6f, 1.0f}}};
    destroy.alpha = {{0.0f, 1.0f}, {0.2f, 0.35f}};
    animator.replaceState(destroy);

    engine::AnimationClip destroyBonus = clip("BoxDestroyBonus", 0.3f);
    if (!reduced) {
        destroyBonus.scaleX = {{0.0f, 1.0f}, {0.3f, 1.3f}};
        destroyBonus.scaleY = {{0.0f, 1.0f}, {0.3f, 1.3f}};
    }
    destroyBonus.alpha = {{0.0f, 1.0f}, {0.3f, 0.0f}};
    animator.replaceState(destroyBonus);

    // The failed spot blinks red until the play hands over to the result.
    engine::AnimationClip fail = clip("BoxSelectedFail", 0.4f);
    fail.loop = true;
    fail.color = {{0.0f, {1.0f, 0.2f, 0.25f, 1.0f}}, {0.2f, {1.0f, 0.55f, 0.55f, 1.0f}},
                  {0.4f, {1.0f, 0.2f, 0.25f, 1.0f}}};
    animator.replaceState(fail);
}

void addDotAnimations(engine::Animator& animator, bool reduced) {
    engine::AnimationClip idle = clip("Idle", 0.0f);
    animator.replaceState(idle);
    engine::AnimationClip flash = clip("Flash", 0.25f);
    if (!reduced) {
        flash.scaleX = {{0.0f, 1.0f}, {0.08f, 1.8f}, {0.25f, 1.0f}};
        flash.scaleY = flash.scaleX;
    }
    flash.color = {{0.0f, {1.0f, 1.0f, 1.0f, 1.0f}}, {0.08f, {1.0f, 0.95f, 0.5f, 1.0f}},
                   {0.25f, {1.0f, 1.0f, 1.0f, 1.0f}}};
    flash.next = "Idle";
    animator.replaceState(flash);
    // Built once: a restyle only swaps the states.
    if (animator.currentState().empty()) {
        animator.addTrigger("Touch", "Flash");
        animator.play("Idle");
    }
}

void addTouchEffectAnimation(engine::Animator& animator, bool reduced) {
    engine::AnimationClip ring = clip("TouchEffect", 0.45f);
    // Still, the ring only fades where the finger was.
    ring.scaleX = reduced ? std::vector<engine::ScalarKey>{{0.0f, 1.0f}, {0.45f, 1.0f}}
                         : std::vector<engine::ScalarKey>{{0.0f, 0.3f}, {0.45f, 1.6f}};
    ring.scaleY = ring.scaleX;
    ring.alpha = {{0.0f, 0.8f}, {0.45f, 0.0f}};
    animator.replaceState(ring);
}

}  // namespace tonkerel
