// Marks the control a screen's keyboard focus starts on, and the one Space or Return presses
// while nothing else has the focus: the start control, a dialog's main choice, a popup's bright
// button, the song list. It holds nothing; KeyboardFocus looks for it on the controls it can
// reach. Depends on engine/core.
#pragma once

#include "engine/core/component.h"

namespace tonkerel {

class FocusDefault : public engine::Component {};

}  // namespace tonkerel
