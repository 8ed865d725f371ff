// A dim backdrop under a sheet that slides up over a screen (the rating prompt over the
// result): up while the sheet is, it takes the touches that miss the sheet, so the controls it
// half covers cannot be pressed through or beside it. Sits on the sheet's object, which stays
// active when the sheet is hidden. Depends on SlidingPopup.
#pragma once

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

namespace tonkerel {

class SlidingPopup;

class SheetBackdrop : public engine::Component {
public:
    const SlidingPopup* sheet = nullptr;
    engine::GameObject* backdrop = nullptr;

protected:
    void lateUpdate() override;
};

}  // namespace tonkerel
