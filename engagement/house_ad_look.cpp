#include "engagement/house_ad_look.h"

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"

namespace tonkerel {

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

engine::GameObject& HouseAdLook::place(engine::GameObject& parent, const char* name,
                                       engine::Vec2 anchor, engine::Vec2 at, engine::Vec2 size) {
    engine::GameObject& object = parent.scene().createObject(name, &parent);
    engine::RectTransform& rect = engine::RectTransform::ensure(object);
    rect.setAnchors(anchor, anchor);
    rect.pivot = {0.5f, 0.5f};
    rect.sizeDelta = size;
    rect.setAnchoredPosition(at);
    return object;
}

engine::UiImage& HouseAdLook::panel(engine::GameObject& parent, const char* name,
                                    engine::Vec2 anchor, engine::Vec2 at, engine::Vec2 size,
                                    float radius, engine::Color top, engine::Color bottom) {
    auto* image = place(parent, name, anchor, at, size).addComponent<engine::UiImage>();
    image->color = top;
    image->gradient = !(top == bottom);
    image->gradientBottom = bottom;
    image->cornerRadius = radius;
    return *image;
}

engine::Text& HouseAdLook::label(engine::GameObject& parent, const char* name, engine::Vec2 anchor,
                                 engine::Vec2 at, engine::Vec2 size, float fontSize,
                                 engine::Color color, const char* text, bool shadow) {
    if (shadow) {
        const float drop = fontSize * 0.05f;
        label(parent, "Shadow", anchor, {at.x + drop, at.y - drop}, size, fontSize,
              {0.0f, 0.0f, 0.0f, 0.35f * color.a}, text);
    }
    auto* made = place(parent, name, anchor, at, size).addComponent<engine::Text>();
    made->fontSize = fontSize;
    made->color = color;
    made->setText(text);
    return *made;
}

}  // namespace tonkerel
