// A tab of the menu's screens: a pill with a caption, glassy when off and bright when on (the
// bright face is the toggle's mark), one of a group, hanging from its parent's top middle.
// Depends on the engine's UI builder and toggles, and the menu palette.
#pragma once

#include <string_view>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class Toggle;
class ToggleGroup;
}  // namespace engine

namespace tonkerel {

class MenuTab {
public:
    // Its centre `at` canvas units from the parent's top middle.
    static engine::Toggle& build(engine::GameObject& parent, const char* name, engine::Vec2 at,
                                 engine::Vec2 size, float fontSize, std::string_view caption,
                                 engine::ToggleGroup& group);
};

}  // namespace tonkerel
