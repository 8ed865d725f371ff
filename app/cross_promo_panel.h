// The cross-promotion panel laid out in code, in the menu's style: over a dim backdrop that
// takes every touch, a card with the promoted app's picture, its name and description, a
// bright "Get it" control (the picture takes the same tap) and a close mark in the corner. It
// sits on a layer that is shown and hidden with the main menu, so a panel that is up waits
// through a play. CrossPromoAds, on its own object, fills it, opens and closes it; the main
// scene gives the controls their actions. Built hidden. Depends on the engine's UI and
// CrossPromoAds.
#pragma once

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace tonkerel {

class CrossPromoAds;

struct CrossPromoPanel {
    // Shown with the menu.
    engine::GameObject* layer = nullptr;
    engine::Button* open = nullptr;
    engine::Button* picture = nullptr;
    engine::Button* close = nullptr;
    CrossPromoAds* ads = nullptr;

    // The layer under `canvas`, and the component on a "CrossPromoAds" object of the scene.
    static CrossPromoPanel build(engine::GameObject& canvas);
};

}  // namespace tonkerel
