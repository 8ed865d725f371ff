// Turns a BallSkin into scene objects: UI images and texts that fill a UI object's rectangle
// (the shop's items, the menu's badges), or world sprites round an object (the play field).
// Painting again replaces the last painting, so one object can change balls. The shapes are
// decoration: they never catch a touch. Depends on BallSkin and the engine's UI and sprites.
#pragma once

namespace engine {
class GameObject;
}  // namespace engine

namespace tonkerel {

struct BallSkin;

class BallSkinPainter {
public:
    // The name of the object a painting lives in, under the painted object.
    static constexpr const char* kSkinObject = "Skin";

    // The ball fills `target`'s rectangle (the smaller side is its diameter; line widths and
    // glyphs are sized for the rectangle as it is now). Gives back the painting's object.
    static engine::GameObject& paintUi(engine::GameObject& target, const BallSkin& skin);
    // The ball as sprites `diameter` world units across, centred on `target`, drawn on `layer`
    // with orders from `order` up.
    static engine::GameObject& paintSprite(engine::GameObject& target, const BallSkin& skin,
                                           float diameter, int layer, int order = 0);
};

}  // namespace tonkerel
