/*
 * Builds the common pieces of the house ads from engine UI objects: one function turns an object
 * into a scaled canvas, the others add a rectangle or a text under a parent and hand it back for
 * further styling. No state is kept between calls.
 */
#include "engagement/house_ad_look.h"

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"

namespace tonkerel {

// Components already there are reused and only their settings overwritten, so a second call adds
// no second scaler or canvas.
void HouseAdLook::makeCanvas(engine::GameObject& object, int sortOrder) {
    engine::RectTransform::ensure(object);
    auto* scaler = object.getComponent<engine::CanvasScaler>();
    if (!scaler) scaler = object.addComponent<engine::CanvasScaler>();
    scaler->referenceResolution = kReference;
    // Half width, half height: the card keeps its shape on wider and taller phones alike.
    scaler->matchWidthOrHeight = 0.5f;
    auto* canvas = object.getComponent<engine::Canvas>();
    if (!canvas) canvas = object.addComponent<engine::Canvas>();
    canvas->sortOrder = sortOrder;
}

engine::UiImage& HouseAdLook::panel(engine::GameObject& parent, const char* name,
                                    engine::Vec2 anchor, engine::Vec2 at, engine::Vec2 size,
                                    float radius, engine::Color top, engine::Color bottom) {
    auto* image =
        engine::UiBuilder::place(parent, name, anchor, at, size).addComponent<engine::UiImage>();
    image->color = top;
    // Equal colours turn the gradient off, which is how the one-colour overload gets its flat
    // fill.
    image->gradient = !(top == bottom);
    image->gradientBottom = bottom;
    image->cornerRadius = radius;
    return *image;
}

engine::Text& HouseAdLook::label(engine::GameObject& parent, const char* name, engine::Vec2 anchor,
                                 engine::Vec2 at, engine::Vec2 size, float fontSize,
                                 engine::Color color, const char* text, bool shadow) {
    if (shadow) {
        // The shadow is this same function called without its shadow flag, so it stops after one
        // copy. At font size 92 it is shifted 4.6 units right and down, and its alpha follows the
        // label's, so a faint label gets a faint shadow.
        const float drop = fontSize * 0.05f;
        label(parent, "Shadow", anchor, {at.x + drop, at.y - drop}, size, fontSize,
              {0.0f, 0.0f, 0.0f, 0.35f * color.a}, text);
    }
    return engine::UiBuilder::text(parent, name, anchor, at, size, fontSize, color, text);
}

}  // namespace tonkerel
