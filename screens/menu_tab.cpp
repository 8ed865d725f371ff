/*
 * Builds a tab as a translucent back, a bright face of the same size and a caption, then gives the
 * back and the face to a toggle on the same object, joined to the caller's group.
 */
#include "screens/menu_tab.h"

#include "engine/core/game_object.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "screens/menu_palette.h"

namespace tonkerel {

engine::Toggle& MenuTab::build(engine::GameObject& parent, const char* name, engine::Vec2 at,
                               engine::Vec2 size, float fontSize, std::string_view caption,
                               engine::ToggleGroup& group) {
    using namespace menu_palette;
    using engine::UiBuilder;
    constexpr engine::Vec2 kMiddle{0.5f, 0.5f};
    engine::GameObject& object = UiBuilder::place(parent, name, {0.5f, 1.0f}, at, size);
    // Half the height as corner radius makes the ends round, 30 for a tab 60 high; the bright face
    // uses the same radius to cover the back exactly.
    engine::UiImage& back = UiBuilder::gradient(object, kGlass, kGlass, size.y * 0.5f);
    back.outlineColor = kGlassEdge;
    back.outlineThickness = 2.0f;
    engine::GameObject& mark = UiBuilder::place(object, "On", kMiddle, {0.0f, 0.0f}, size);
    engine::UiImage& bright = UiBuilder::gradient(mark, kCyan, kCyanDeep, size.y * 0.5f);
    // The face lies over the back, the toggle's target graphic, and must not take its hits.
    bright.raycastTarget = false;
    UiBuilder::text(object, "Label", kMiddle, {0.0f, 0.0f}, size, fontSize, rgb(255, 255, 255),
                    caption);
    engine::Toggle* toggle = object.addComponent<engine::Toggle>();
    toggle->setTargetGraphic(&back);
    toggle->setCheckmark(&bright);
    toggle->setGroup(&group);
    return *toggle;
}

}  // namespace tonkerel
