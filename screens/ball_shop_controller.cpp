/*
 * Builds the shop's items once and then turns taps into purchases and selections. A tap reaches
 * the selection step through the item's callback; a ball not yet recorded as bought passes through
 * the purchase step first, and a refusal there ends the tap before the choice is touched. The
 * progress store holds the truth about balance and ownership, while the items only mirror it.
 * Parts, services and content have to be set before the first start or show.
 */
#include "screens/ball_shop_controller.h"

#include <optional>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/preferences.h"
#include "engine/ui/text.h"
#include "gameplay/game_audio.h"
#include "progress/game_data_manager.h"
#include "screens/ball_item_view.h"

namespace tonkerel {
namespace {

// What a ball without a sensible price costs: nothing can pay it.
constexpr int kNoPrice = -1;

}  // namespace

void BallShopController::start() {
    loadBallInfo();
}

void BallShopController::loadBallInfo() {
    if (loaded_) return;
    // Set before the checks below, so a shop without a grid or template logs its error once and
    // does not try again.
    loaded_ = true;
    if (!parts_.grid || !parts_.makeItem) {
        engine::Log::error("The ball shop has no grid or item template; it shows no balls");
        return;
    }
    reportContentMistakes();
    engine::Handle<BallShopController> self(this);
    for (int i = 0; i < ballCount; ++i) {
        BallItemView* made = parts_.makeItem(*parts_.grid, i);
        // The slot is added even when the template made nothing, because an item's index is its
        // ball id. Skipping it would shift every later ball by one.
        items_.emplace_back(made);
        if (!made) {
            engine::Log::error("The ball shop's item template made nothing for ball " +
                               std::to_string(i));
            continue;
        }
        made->onSelect = [self](int ballId) {
            if (self) self->selectBall(ballId);
        };
        // Every item is filled as locked first; the one in use is switched over after the loop.
        made->setInfo(i, priceOf(i), skinOf(i), BallState::LOCKED);
    }
    const int selected = selectedBall();
    if (BallItemView* chosen = item(selected)) {
        chosen->updateState(BallState::SELECTED);
    } else {
        engine::Log::warning("The stored ball " + std::to_string(selected) +
                             " is not in the shop; no ball shows as selected");
    }
}

void BallShopController::reportContentMistakes() const {
    if (ballCount < 0) engine::Log::error("The ball shop's ball count is below zero");
    // With 7 balls and 5 prices, balls 5 and 6 fall outside the list, get kNoPrice from priceOf()
    // and are refused by buy().
    if (ballCount > static_cast<int>(ballPrices.size())) {
        engine::Log::error("The ball shop has " + std::to_string(ballPrices.size()) +
                           " prices for " + std::to_string(ballCount) +
                           " balls; the balls without one cannot be bought");
    }
    for (std::size_t i = 0; i < ballPrices.size(); ++i) {
        if (ballPrices[i] < 0) {
            engine::Log::error("Ball " + std::to_string(i) + " has a price below zero (" +
                               std::to_string(ballPrices[i]) + "); it cannot be bought");
        }
    }
}

void BallShopController::showSelectedBallMenu() {
    // The panel can be shown before start() has run; whichever comes first makes the items, and
    // the other call returns at once.
    loadBallInfo();
    MenuNavigator::openScreen(navigator_.get(), gameObject());
    if (services_.hub) updateDiamondNum(services_.hub->getNumDiamond());
}

void BallShopController::hideSelectedBallMenu() {
    MenuNavigator::closeScreen(navigator_.get(), gameObject());
}

// A shop on its way out is closed already.
bool BallShopController::isShowSelectedBallMenu() const {
    return MenuNavigator::screenShown(navigator_.get(), gameObject());
}

void BallShopController::updateDiamondNum(int n) {
    if (parts_.diamondText) parts_.diamondText->setText(std::to_string(n));
}

void BallShopController::selectBall(int ballId) {
    if (services_.audio) services_.audio->playButtonClick();
    GameDataManager* hub = services_.hub;
    if (!hub) {
        engine::Log::error("The ball shop has no progress store; the choice is not kept");
        return;
    }
    // Read before the new choice is saved, since the old item still has to lose its frame
    // afterwards.
    const int previous = hub->getBallSelected();
    if (ballId == previous) return;
    BallItemView* chosen = item(ballId);
    if (!chosen) {
        engine::Log::warning("The ball shop has no ball " + std::to_string(ballId));
        return;
    }
    // A free ball that is not yet recorded also goes through buy(), paying 0, which is how it
    // becomes recorded as bought. The price is the one the item was filled with.
    if (!hub->isUnlockBall(ballId) && !buy(ballId, chosen->price())) return;
    // The stored ball may lie outside the shop's range, in which case there is no old item to
    // update.
    if (BallItemView* old = item(previous)) old->updateState(BallState::UNSELECTED);
    hub->saveBallSelected(ballId);
    chosen->updateState(BallState::SELECTED);
    // Invoked last, so a listener that reads the store or the items already finds the new choice.
    onBallSelected.invoke(ballId);
}

// Expects a store: selectBall() has returned already when there is none.
bool BallShopController::buy(int ballId, int price) {
    GameDataManager& hub = *services_.hub;
    if (price < 0) {
        refuse("Ball " + std::to_string(ballId) + " has no price that can be paid");
        return false;
    }
    // A balance below zero (a damaged store) is short of every price, a free ball's too.
    if (hub.getNumDiamond() < price) {
        refuse({});
        return false;
    }
    int left = 0;
    {
        // The payment and the unlock reach the disk together: a kill between them must not
        // take the diamonds and leave the ball locked.
        std::optional<engine::Preferences::Batch> batch;
        // The batch lasts until the end of this block, so both writes below fall inside it.
        // Without preferences the optional stays empty and the same two calls run unbatched.
        if (engine().hasPreferences()) batch.emplace(engine().preferences());
        left = hub.addDiamond(-price);
        hub.unLockBall(ballId);
    }
    updateDiamondNum(left);
    return true;
}

void BallShopController::refuse(const std::string& why) {
    if (!why.empty()) engine::Log::warning(why);
    engine::Log::info(kNotEnoughDiamond);
    if (showToast) showToast(kNotEnoughDiamond);
}

int BallShopController::selectedBall() const {
    return services_.hub ? services_.hub->getBallSelected() : 0;
}

int BallShopController::ownedBallCount() const {
    const GameDataManager* hub = services_.hub;
    if (!hub) return 0;
    const int selected = hub->getBallSelected();
    // A ball counts once however many conditions it meets. With prices 0, 50 and 80 and ball 1
    // both bought and in use, the result is 2.
    int owned = 0;
    for (int id = 0; id < ballCount; ++id)
        owned += (priceOf(id) == 0 || id == selected || hub->isUnlockBall(id)) ? 1 : 0;
    return owned;
}

BallSkin BallShopController::skinOf(int ballId) const {
    return BallSkin::forBall(ballId, ballColors);
}

BallItemView* BallShopController::item(int ballId) const {
    // Checked against the items made, not ballCount, so every id gives null until loadBallInfo()
    // has filled the list.
    if (ballId < 0 || ballId >= static_cast<int>(items_.size())) return nullptr;
    return items_[static_cast<std::size_t>(ballId)].get();
}

int BallShopController::priceOf(int ballId) const {
    if (ballId < 0 || ballId >= static_cast<int>(ballPrices.size())) return kNoPrice;
    return ballPrices[static_cast<std::size_t>(ballId)];
}

}  // namespace tonkerel
