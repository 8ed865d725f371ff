// The animation states of boxes, note dots and touch effects, written in code.
#pragma once

namespace engine {
class Animator;
}

namespace tonkerel {

// "BoxInit", "BoxDestroy", "BoxBonusInit", "BoxDestroyBonus", "BoxSelectedFail".
void addBoxAnimations(engine::Animator& animator);
// "Idle" and "Flash", the second started by the trigger "Touch".
void addDotAnimations(engine::Animator& animator);
// "TouchEffect": a ring that grows and fades.
void addTouchEffectAnimation(engine::Animator& animator);

}  // namespace tonkerel
