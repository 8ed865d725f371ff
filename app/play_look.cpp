#include "app/play_look.h"

#include <cstring>

#include "app/bonus_coin_view.h"
#include "app/box_animations.h"
#include "gameplay/box.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/animator.h"
#include "engine/render/particle_burst.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_builder.h"
#include "gameplay/game_constants.h"

namespace tonkerel {
namespace {

using engine::Color;
using engine::SpriteRenderer;
using engine::SpriteShape;

using engine::rgb;

SpriteRenderer& sprite(engine::GameObject& object, SpriteShape shape, Color color,
                       engine::Vec2 size, engine::Vec2 pivot, int layer, int order = 0) {
    SpriteRenderer* s = object.addComponent<SpriteRenderer>();
    s->shape = shape;
    s->color = color;
    s->size = size;
    s->pivot = pivot;
    s->layer = layer;
    s->order = order;
    return *s;
}

engine::GameObject* child(engine::GameObject& parent, const char* name) {
    return parent.findChild(name);
}

// Boxes hand their animator to the sprites of their parts, so a fade or a flash reaches them.
void wire(engine::GameObject& box, engine::GameObject* part) {
    if (!part) return;
    if (auto* s = part->getComponent<SpriteRenderer>())
        s->animator = box.getComponent<engine::Animator>();
}

// A thin light edge around a tile, so dark tiles stand out on any background.
void rim(engine::GameObject& box, engine::GameObject& body, float width, float height) {
    engine::GameObject& edge = box.scene().createObject("Rim", &body);
    Color light = GameConstants::kColorBase;
    light.a = 0.28f;
    SpriteRenderer& s =
        sprite(edge, SpriteShape::Outline, light, {width, height}, {0.5f, 0.0f}, 0, 1);
    s.cornerRadius = 0.1f;
    s.thickness = 0.03f;
    s.animator = box.getComponent<engine::Animator>();
}

// A tile's body: a rounded vertical gradient from the box's bottom, fading and flashing with it.
SpriteRenderer& tileBody(engine::GameObject& box, engine::GameObject& body, Color top, Color bottom,
                         engine::Vec2 size, float radius) {
    SpriteRenderer& tile =
        sprite(body, SpriteShape::Gradient, top, size, {0.5f, 0.0f}, PlayLook::kBoxLayer);
    tile.color2 = bottom;
    tile.cornerRadius = radius;
    wire(box, &body);
    return tile;
}

}  // namespace

PlayStyle PlayLook::style_;

namespace {

void paint(SpriteRenderer* s, const PlayPalette::Pair& colours) {
    if (!s) return;
    s->color = colours.top;
    s->color2 = colours.bottom;
}

SpriteRenderer* spriteOf(engine::GameObject& box, const char* part) {
    engine::GameObject* object = box.findChild(part);
    return object ? object->getComponent<SpriteRenderer>() : nullptr;
}

// Which sky a background object shows: its level is in its sprite's place in the palette.
void paintBackground(engine::GameObject& object, int level) {
    paint(object.getComponent<SpriteRenderer>(),
          PlayPalette::of(PlayLook::style()).backgrounds[static_cast<std::size_t>(level)]);
}

}  // namespace

void PlayLook::background(engine::GameObject& object, int starLevel) {
    const int level = starLevel < 0 ? 0 : (starLevel > 3 ? 3 : starLevel);
    // Big enough for the tallest phone and the widest window.
    sprite(object, SpriteShape::Gradient, {}, {40.0f, 16.0f}, {0.5f, 0.5f}, kBackgroundLayer);
    paintBackground(object, level);
}

void PlayLook::paintBox(engine::GameObject& box) {
    if (auto* animator = box.getComponent<engine::Animator>()) addBoxAnimations(*animator, style_.reducedMotion);
    const PlayPalette& palette = PlayPalette::of(style_);
    const std::string& name = box.name();
    if (name == "ShortBox") paint(spriteOf(box, "Body"), palette.shortTile);
    if (name == "BonusBox") {
        paint(spriteOf(box, "Body"), palette.bonusTile);
        if (SpriteRenderer* coin = spriteOf(box, "Coin")) coin->color = palette.coin;
    }
    if (name == "LongBox") {
        paint(spriteOf(box, "Body"), palette.longTile);
        paint(spriteOf(box, "LongBody"), palette.stripe);
        paint(spriteOf(box, "HoldBar"), palette.holdBar);
    }
}

void PlayLook::restyle(engine::Scene& scene) {
    for (Box* box : scene.findObjectsOfType<Box>(true)) paintBox(box->gameObject());
    for (engine::Animator* animator : scene.findObjectsOfType<engine::Animator>(true)) {
        const std::string& name = animator->gameObject().name();
        if (name == "Dot") addDotAnimations(*animator, style_.reducedMotion);
        if (name == "TouchEffect") addTouchEffectAnimation(*animator, style_.reducedMotion);
    }
    for (engine::ParticleBurst* sparks : scene.findObjectsOfType<engine::ParticleBurst>(true))
        sparks->setEnabled(!style_.reducedMotion);
    for (SpriteRenderer* s : scene.findObjectsOfType<SpriteRenderer>(true)) {
        const std::string& name = s->gameObject().name();
        if (name.size() == 11 && name.rfind("Background", 0) == 0) paintBackground(s->gameObject(), name[10] - '0');
    }
}

void PlayLook::laneLines(engine::GameObject& lanes) {
    for (int i = 1; i < GameConstants::kLaneCount; ++i) {
        engine::GameObject& line = lanes.scene().createObject("LaneLine", &lanes);
        line.transform().setLocalPosition(
            {-GameConstants::kVisibleWidth * 0.5f + 1.5625f * i, 0.0f, 5.0f});
        sprite(line, SpriteShape::Rect, rgb(255, 255, 255, 0.07f), {0.025f, 16.0f}, {0.5f, 0.5f},
               kLaneLayer);
    }
    // The edges of the play column, seen on screens wider than the lanes.
    for (int side : {-1, 1}) {
        engine::GameObject& edge = lanes.scene().createObject("LaneEdge", &lanes);
        edge.transform().setLocalPosition({side * GameConstants::kVisibleWidth * 0.5f, 0.0f, 5.0f});
        sprite(edge, SpriteShape::Rect, rgb(255, 255, 255, 0.16f), {0.03f, 16.0f}, {0.5f, 0.5f},
               kLaneLayer);
    }
}

void PlayLook::bottomLine(engine::GameObject& line) {
    Color glow = GameConstants::kColorBase;
    glow.a = 0.35f;
    sprite(line, SpriteShape::Rect, glow, {6.25f, 0.04f}, {0.5f, 0.5f}, kLaneLayer, 1);
}

void PlayLook::shortBox(engine::GameObject& box) {
    engine::GameObject* body = child(box, "Body");
    tileBody(box, *body, {}, {}, {0.96f, 0.985f}, 0.1f);
    rim(box, *body, 0.96f, 0.985f);
    paintBox(box);
}

void PlayLook::longBox(engine::GameObject& box) {
    engine::GameObject* body = child(box, "Body");
    tileBody(box, *body, {}, {}, {0.96f, 1.0f}, 0.12f);
    rim(box, *body, 0.96f, 1.0f);
    // The lighter stripe along the length that the finger follows.
    engine::GameObject* stripe = child(box, "LongBody");
    SpriteRenderer& lane =
        sprite(*stripe, SpriteShape::Gradient, {}, {0.18f, 1.0f}, {0.5f, 0.0f}, kBoxLayer, 1);
    lane.cornerRadius = 0.05f;
    wire(box, stripe);
    engine::GameObject* bar = child(box, "HoldBar");
    SpriteRenderer& fill =
        sprite(*bar, SpriteShape::Gradient, {}, {1.42f, 1.0f}, {0.5f, 0.0f}, kBoxLayer, 2);
    fill.cornerRadius = 0.1f;
    engine::GameObject* head = child(box, "HoldHead");
    sprite(*head, SpriteShape::Circle, rgb(235, 252, 255), {0.62f, 0.62f}, {0.5f, 0.5f}, kBoxLayer,
           4);
    paintBox(box);
}

void PlayLook::bonusBox(engine::GameObject& box) {
    engine::GameObject* body = child(box, "Body");
    tileBody(box, *body, {}, {}, {0.96f, 0.985f}, 0.1f);
    // Round on screen although the box is scaled 1.54 by 2.7.
    engine::GameObject* coin = child(box, "Coin");
    sprite(*coin, SpriteShape::Circle, {}, {0.42f, 0.24f}, {0.5f, 0.5f}, kBoxLayer, 2);
    wire(box, coin);
    box.addComponent<BonusCoinView>();
    paintBox(box);
}

void PlayLook::failBox(engine::GameObject& box) {
    engine::GameObject* body = child(box, "Body");
    SpriteRenderer& red = sprite(*body, SpriteShape::Rect, rgb(255, 255, 255, 0.85f),
                                 {0.96f, 0.985f}, {0.5f, 0.0f}, kBoxLayer, 8);
    red.cornerRadius = 0.1f;
    wire(box, body);
}

void PlayLook::dot(engine::GameObject& dot) {
    if (auto* animator = dot.getComponent<engine::Animator>()) addDotAnimations(*animator, style_.reducedMotion);
    sprite(dot, SpriteShape::Circle, rgb(190, 240, 255), {1.0f, 1.0f}, {0.5f, 0.5f}, kBoxLayer, 3);
}

void PlayLook::touchEffect(engine::GameObject& effect) {
    Color ring = GameConstants::kColorBase;
    SpriteRenderer& s =
        sprite(effect, SpriteShape::Outline, ring, {0.9f, 0.9f}, {0.5f, 0.5f}, kEffectLayer);
    // Corners as round as the ring is big, at any size the animation gives it.
    s.cornerRadius = 10.0f;
    s.thickness = 0.06f;
    engine::ParticleBurst* sparks = effect.addComponent<engine::ParticleBurst>();
    sparks->color = {0.85f, 0.98f, 1.0f, 0.9f};
    sparks->layer = kEffectLayer;
    sparks->order = 1;
    sparks->setEnabled(!style_.reducedMotion);
    if (auto* animator = effect.getComponent<engine::Animator>())
        addTouchEffectAnimation(*animator, style_.reducedMotion);
}

void PlayLook::scoreLabel(engine::GameObject& label) {
    SpriteRenderer& s = sprite(label, SpriteShape::Label, rgb(255, 255, 255), {1.5f, 0.6f},
                               {0.5f, 0.0f}, kLabelLayer);
    s.textHeight = 0.5f;
}

}  // namespace tonkerel
