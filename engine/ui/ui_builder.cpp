#include "engine/ui/ui_builder.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"

namespace engine {

GameObject& UiBuilder::object(GameObject& parent, std::string name) {
    GameObject& object = parent.scene().createObject(std::move(name), &parent);
    RectTransform::ensure(object);
    return object;
}

GameObject& UiBuilder::fill(GameObject& parent, std::string name) {
    GameObject& object = UiBuilder::object(parent, std::move(name));
    RectTransform::of(object)->stretchToFill();
    return object;
}

GameObject& UiBuilder::place(GameObject& parent, const char* name, Vec2 anchor, Vec2 at,
                             Vec2 size) {
    GameObject& object = parent.scene().createObject(name, &parent);
    RectTransform& rect = RectTransform::ensure(object);
    rect.setAnchors(anchor, anchor);
    rect.pivot = {0.5f, 0.5f};
    rect.sizeDelta = size;
    rect.setAnchoredPosition(at);
    return object;
}

Text& UiBuilder::text(GameObject& parent, const char* name, Vec2 anchor, Vec2 at, Vec2 size,
                      float fontSize, Color color, std::string_view value) {
    Text* text = place(parent, name, anchor, at, size).addComponent<Text>();
    text->fontSize = fontSize;
    text->color = color;
    text->setText(value);
    return *text;
}

UiImage& UiBuilder::gradient(GameObject& object, Color top, Color bottom, float radius) {
    UiImage* image = object.addComponent<UiImage>();
    image->gradient = true;
    image->color = top;
    image->gradientBottom = bottom;
    image->cornerRadius = radius;
    return *image;
}

}  // namespace engine
