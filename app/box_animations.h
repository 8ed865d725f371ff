// The animation states of boxes, note dots and touch effects, written in code. With
// `reduced` (the player's reduced motion) nothing grows, pops or jumps: the same states fade
// only. Called again on a built animator, they put the states of the other kind in place.
#pragma once

namespace engine {
class Animator;
}

namespace tonkerel {

// "BoxInit", "BoxDestroy", "BoxBonusInit", "BoxDestroyBonus", "BoxSelectedFail".
void addBoxAnimations(engine::Animator& animator, bool reduced = false);
// "Idle" and "Flash", the second started by the trigger "Touch".
void addDotAnimations(engine::Animator& animator, bool reduced = false);
// "TouchEffect": a ring that grows and fades.
void addTouchEffectAnimation(engine::Animator& animator, bool reduced = false);

}  // namespace tonkerel
