#include "app/still_scale.h"

#include "app/play_look.h"
#include "engine/core/game_object.h"

namespace tonkerel {

void StillScale::lateUpdate() {
    if (PlayLook::style().reducedMotion) transform().setLocalScale(rest);
}

}  // namespace tonkerel
