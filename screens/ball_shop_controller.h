// The ball shop: a panel of the main menu with every ball in a grid. A ball is free or costs
// diamonds; the first time the player picks it, its price is paid and it is recorded as bought
// (a free one too), after which the player switches between bought balls at no cost. The
// choice, the purchases and the balance live in the progress store ("ball_id",
// "unlock_ball_" + id, "num_diamond"); a purchase and its unlock are written together. Too few
// diamonds, or a price or balance below zero, refuse the purchase with "Not enough diamond!"
// in the log and as a toast, and nothing changes. The items are made once, when the panel first
// starts or shows, from the layout's item template. Every item starts locked but for the free
// balls and the one in use, so after a restart a bought ball shows its lock and price again
// until it is picked, at no cost. Listeners hear each new choice (the menu's badges).
// Depends on GameDataManager, GameAudio, BallItemView and BallSkin.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/ui_event.h"
#include "screens/ball_skin.h"
#include "screens/menu_navigator.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace tonkerel {

class BallItemView;
class GameAudio;
class GameDataManager;

class BallShopController : public engine::Component {
public:
    static constexpr int kDefaultBallCount = 7;
    static constexpr const char* kNotEnoughDiamond = "Not enough diamond!";

    struct Parts {
        engine::Text* diamondText = nullptr;
        // The grid container the items are made in.
        engine::GameObject* grid = nullptr;
        // The item template: makes the item of the ball at `index` in the grid, at its place.
        std::function<BallItemView*(engine::GameObject& grid, int index)> makeItem;
    };

    struct Services {
        GameDataManager* hub = nullptr;
        // Clicks on every pick; null where each button press plays the melody by itself.
        GameAudio* audio = nullptr;
    };

    // The shop's content, set before the panel first starts. Ball ids run from 0 to
    // ballCount - 1; ball i costs ballPrices[i] diamonds (0 is free) and wears colour i mod 10.
    int ballCount = kDefaultBallCount;
    std::vector<int> ballPrices;
    std::array<engine::Color, BallSkin::kSkinCount> ballColors = BallSkin::kColors;

    // Shows a message to the player; another part of the menu fills it.
    std::function<void(const std::string&)> showToast;
    // Hears the id of each ball the player switches to.
    engine::UiEvent<int> onBallSelected;

    void setParts(const Parts& parts) { parts_ = parts; }
    const Parts& parts() const { return parts_; }
    void setServices(const Services& services) { services_ = services; }
    // Opens and closes the shop with the menu's other screens, animated; without one the shop
    // shows and hides at once.
    void setNavigator(MenuNavigator* navigator) { navigator_ = navigator; }

    // Makes and fills the items, once; the stored choice shows as selected.
    void loadBallInfo();
    void showSelectedBallMenu();
    void hideSelectedBallMenu();
    bool isShowSelectedBallMenu() const;
    void updateDiamondNum(int n);

    // What a tap on ball `ballId` does: buys it if needed and can, then selects it.
    void selectBall(int ballId);

    // The stored choice (0 without a store).
    int selectedBall() const;
    // The shop's balls the player can use without paying: the free ones, those recorded as
    // bought and the one in use.
    int ownedBallCount() const;
    BallSkin skinOf(int ballId) const;
    // The item of ball `ballId`, or null when the shop has none (or has not made them yet).
    BallItemView* item(int ballId) const;
    // Ball `ballId`'s price; below zero when the content gives it none that makes sense.
    int priceOf(int ballId) const;

protected:
    void start() override;

private:
    void reportContentMistakes() const;
    // Pays for ball `ballId` and records it bought; false (with the toast) when it cannot.
    bool buy(int ballId, int price);
    void refuse(const std::string& why);

    Parts parts_;
    Services services_;
    engine::Handle<MenuNavigator> navigator_;
    std::vector<engine::Handle<BallItemView>> items_;
    bool loaded_ = false;
};

}  // namespace tonkerel
