/*
 * Turns a skin's list of layers into child objects, either as UI images and texts or as world
 * sprites. Both routes first replace any earlier painting under the target, then create one object
 * per layer in the list's back-to-front order. Layer measures are shares of the diameter, so each
 * route scales them to the size it paints at. A reference returned by an earlier call is no longer
 * valid once the same target is painted again.
 */
#include "screens/ball_skin_painter.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "screens/ball_skin.h"

namespace tonkerel {
namespace {

using engine::GameObject;
using Layer = BallSkin::Layer;
using Shape = BallSkin::Layer::Shape;

// Corners are held to half the smaller side when drawn, so this is round at any size.
constexpr float kRound = 1.0e4f;

// The object the painting lives in, made fresh: an earlier painting goes first.
GameObject& freshSkinObject(GameObject& target) {
    // Removed at once, so the target never holds two paintings under the same name, and the next
    // lookup by name finds the current one.
    if (GameObject* old = target.findChild(BallSkinPainter::kSkinObject))
        target.scene().destroyImmediate(*old);
    return target.scene().createObject(BallSkinPainter::kSkinObject, &target);
}

// A layer's rectangle as anchors in the painting's square.
void placeInSquare(engine::RectTransform& rect, const Layer& layer) {
    // Layer centres count from the middle of the ball, anchors from the square's corner, hence the
    // 0.5. A band of size 0.92 by 0.36 at the centre spans anchors (0.04, 0.32) to (0.96, 0.68).
    const engine::Vec2 middle{0.5f + layer.centre.x, 0.5f + layer.centre.y};
    rect.setAnchors(middle - layer.size * 0.5f, middle + layer.size * 0.5f);
    rect.pivot = {0.5f, 0.5f};
    // With no extra size or offset, the rectangle is exactly what the anchors span.
    rect.sizeDelta = {0.0f, 0.0f};
    rect.setAnchoredPosition({0.0f, 0.0f});
}

void paintUiLayer(GameObject& square, const Layer& layer, float diameter) {
    GameObject& object = square.scene().createObject(layer.name, &square);
    placeInSquare(engine::RectTransform::ensure(object), layer);
    if (layer.shape == Shape::Glyph) {
        engine::Text* text = object.addComponent<engine::Text>();
        // Font size and outline thickness do not follow the anchors, so they are worked out from
        // the diameter at painting time. If the target changes size, it has to be painted again.
        text->fontSize = layer.size.y * diameter;
        text->color = layer.top;
        text->setText(layer.glyph ? layer.glyph : "");
        return;
    }
    engine::UiImage* image = object.addComponent<engine::UiImage>();
    // The drawing must not catch taps meant for the item's button.
    image->raycastTarget = false;
    image->cornerRadius = kRound;
    if (layer.shape == Shape::Ring) {
        // A clear fill leaves only the outline visible, so the layers behind show through the
        // ring.
        image->color = {0.0f, 0.0f, 0.0f, 0.0f};
        image->outlineColor = layer.top;
        image->outlineThickness = layer.thickness * diameter;
        return;
    }
    image->gradient = true;
    image->color = layer.top;
    image->gradientBottom = layer.bottom;
}

void paintSpriteLayer(GameObject& painting, const Layer& layer, float diameter, int drawLayer,
                      int order) {
    GameObject& object = painting.scene().createObject(layer.name, &painting);
    // Sprites have no anchors here: position, size, thickness and text height are all multiplied
    // by the diameter.
    object.transform().setLocalPosition(
        {layer.centre.x * diameter, layer.centre.y * diameter, 0.0f});
    if (layer.shape == Shape::Glyph) {
        // A sprite's label reads its text from the object's Text.
        object.addComponent<engine::Text>()->setText(layer.glyph ? layer.glyph : "");
    }
    engine::SpriteRenderer* sprite = object.addComponent<engine::SpriteRenderer>();
    sprite->size = layer.size * diameter;
    sprite->layer = drawLayer;
    sprite->order = order;
    sprite->color = layer.top;
    sprite->color2 = layer.bottom;
    sprite->cornerRadius = kRound;
    switch (layer.shape) {
        case Shape::Disc:
            sprite->shape = engine::SpriteShape::Gradient;
            break;
        case Shape::Ring:
            sprite->shape = engine::SpriteShape::Outline;
            sprite->thickness = layer.thickness * diameter;
            break;
        case Shape::Glyph:
            sprite->shape = engine::SpriteShape::Label;
            sprite->textHeight = layer.size.y * diameter;
            break;
    }
}

}  // namespace

GameObject& BallSkinPainter::paintUi(GameObject& target, const BallSkin& skin) {
    GameObject& painting = freshSkinObject(target);
    engine::RectTransform& rect = engine::RectTransform::ensure(painting);
    // A centred square in the target, as wide as its smaller side.
    const engine::RectTransform* targetRect = engine::RectTransform::of(target);
    const engine::Vec2 targetSize = targetRect ? targetRect->size() : engine::Vec2{0.0f, 0.0f};
    // A target of 200 by 120 gives a diameter of 120, and the rim's 0.03 becomes an outline 3.6
    // thick. A target without a rectangle gives 0.
    const float diameter = std::max(0.0f, std::min(targetSize.x, targetSize.y));
    rect.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.sizeDelta = {diameter, diameter};
    rect.setAnchoredPosition({0.0f, 0.0f});
    for (const Layer& layer : skin.layers())
        paintUiLayer(painting, layer, diameter);
    return painting;
}

GameObject& BallSkinPainter::paintSprite(GameObject& target, const BallSkin& skin, float diameter,
                                         int layer, int order) {
    GameObject& painting = freshSkinObject(target);
    // Each layer takes the next order value, starting at the caller's. A plain ball has five
    // layers, so starting at 10 it uses 10 to 14; patterned balls use more, and whatever is drawn
    // above the ball needs an order past them.
    for (const Layer& shape : skin.layers())
        paintSpriteLayer(painting, shape, diameter, layer, order++);
    return painting;
}

}  // namespace tonkerel
