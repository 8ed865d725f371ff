#include "app/sheet_backdrop.h"

#include "engine/core/game_object.h"
#include "framework/sliding_popup.h"

namespace tonkerel {

void SheetBackdrop::lateUpdate() {
    if (!sheet || !backdrop) return;
    const bool up = sheet->isShow();
    if (backdrop->activeSelf() != up) backdrop->setActive(up);
}

}  // namespace tonkerel
