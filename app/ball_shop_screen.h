// The ball shop laid out in code: a full-screen panel over the menu with a header (the title,
// the diamond balance and the close control "ButtonCloseShop") and, under it, a scrolling grid
// with one card per ball: the ball in its skin, its caption, the lock with the price over a
// ball still to buy, the tag of a free or owned ball, and a frame round the ball in use. Each
// card is the control that selects its ball, named "Ball" + id so scripts can tap it. The shop's
// content (seven balls, their prices, the ten colours) is set here. Built hidden; the close
// control hides it again. Depends on the engine's UI, BallShopController and BallItemView.
#pragma once

#include <array>
#include <string>

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace tonkerel {

class BallShopController;
class GameAudio;
class GameDataManager;

struct BallShopScreen {
    static constexpr const char* kTitle = "Ball Shop";
    static constexpr const char* kCloseName = "ButtonCloseShop";
    // Two free balls to switch between from the start, then steeper prices.
    static constexpr std::array<int, 7> kBallPrices{0, 0, 20, 50, 100, 200, 500};

    engine::GameObject* root = nullptr;
    BallShopController* shop = nullptr;
    engine::Text* diamondText = nullptr;
    engine::Button* close = nullptr;

    // Laid out under `canvas` as "BallShopScreen", hidden; the hub must outlive it. `audio`
    // clicks on every pick: leave it null where each button press already plays the button
    // melody by itself, or a pick would play two chords.
    static BallShopScreen build(engine::GameObject& canvas, GameDataManager& hub,
                                GameAudio* audio = nullptr);
    // The name of ball `ballId`'s card: the control a script taps.
    static std::string itemName(int ballId);
};

}  // namespace tonkerel
