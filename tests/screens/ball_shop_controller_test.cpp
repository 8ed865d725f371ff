// The ball shop's rules on a bare grid: what a fresh player sees, buying with enough and too few
// diamonds (a price or balance below zero is refused the same way), switching between bought
// balls for free, what the store keeps across a restart, and content that makes no sense.
#include "screens/ball_shop_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "progress/game_data_manager.h"
#include "screens/ball_item_view.h"
#include "screens/ball_skin_painter.h"
#include "tests/support/temp_dir.h"

namespace {

using tonkerel::BallItemView;
using tonkerel::BallShopController;
using tonkerel::BallState;
using tonkerel::GameDataManager;

constexpr const char* kNotEnough = "Not enough diamond!";

// What one item shows.
struct Shown {
    std::string label;
    std::string price;
    bool lock;
    std::string tag;
    bool frame;
    BallState state;

    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* out) {
    *out << "{label \"" << s.label << "\", price \"" << s.price << "\", lock " << s.lock
         << ", tag \"" << s.tag << "\", frame " << s.frame << ", state "
         << static_cast<int>(s.state) << "}";
}

const Shown kSelected{"Selected", "", false, "", true, BallState::SELECTED};
const Shown kOwned{"", "", false, "Owned", false, BallState::UNSELECTED};
const Shown kFree{"", "", false, "Free", false, BallState::LOCKED};
Shown locked(const std::string& price) {
    return {"Locked", price, true, "", false, BallState::LOCKED};
}

// Five balls: 0 free, 1 for 10, 2 for 25, 3 free, 4 priced below zero by mistake. Each launch is
// a new engine on the same data folder, as a restart of the game.
class BallShopTest : public ::testing::Test {
protected:
    BallShopTest() { launch(); }
    ~BallShopTest() override { shutDown(); }

    void launch(int ballCount = 5) {
        engine::EngineOptions options;
        options.dataFolder = dir.path() / "data";
        options.contentRoots = {dir.path()};
        engine_ = std::make_unique<engine::Engine>(options);
        engine::Scene& scene = engine_->scene();
        hub = scene.createObject("GameDataManager").addComponent<GameDataManager>();

        engine::GameObject& panel = scene.createObject("BallShopPanel");
        engine::RectTransform::ensure(panel);
        panel.setActive(false);
        shop = panel.addComponent<BallShopController>();
        shop->ballCount = ballCount;
        shop->ballPrices = {0, 10, 25, 0, -5};
        BallShopController::Parts parts;
        parts.diamondText = child(panel, "DiamondCount").addComponent<engine::Text>();
        parts.grid = &child(panel, "Grid");
        parts.makeItem = [this](engine::GameObject& grid, int index) {
            return &makeItem(grid, index);
        };
        shop->setParts(parts);
        shop->setServices({hub, nullptr});
        shop->showToast = [this](const std::string& text) { toasts.push_back(text); };
        shop->onBallSelected.addListener([this](int id) { heard.push_back(id); });
    }
    void shutDown() {
        engine_.reset();
        toasts.clear();
        heard.clear();
    }
    void restart(int ballCount = 5) {
        shutDown();
        launch(ballCount);
    }

    static engine::GameObject& child(engine::GameObject& parent, const std::string& name) {
        engine::GameObject& object = parent.scene().createObject(name, &parent);
        engine::RectTransform::ensure(object).sizeDelta = {100.0f, 100.0f};
        return object;
    }
    static engine::Text* text(engine::GameObject& parent, const char* name) {
        return child(parent, name).addComponent<engine::Text>();
    }
    BallItemView& makeItem(engine::GameObject& grid, int index) {
        engine::GameObject& object = child(grid, "Ball" + std::to_string(index));
        BallItemView::Parts parts;
        parts.label = text(object, "Label");
        parts.lockOverlay = &child(object, "Lock");
        parts.price = text(*parts.lockOverlay, "Price");
        parts.ball = &child(object, "BallImage");
        parts.selectedFrame = &child(object, "Frame");
        parts.tag = text(object, "Tag");
        parts.button = object.addComponent<engine::Button>();
        BallItemView& item = *object.addComponent<BallItemView>();
        item.setParts(parts);
        return item;
    }

    Shown shown(int ballId) const {
        const BallItemView* item = shop->item(ballId);
        if (!item) return {"(no item)", "", false, "", false, BallState::LOCKED};
        const BallItemView::Parts& p = item->parts();
        return {p.label->text(),
                p.lockOverlay->activeSelf() ? p.price->text() : "",
                p.lockOverlay->activeSelf(),
                p.tag->text(),
                p.selectedFrame->activeSelf(),
                item->state()};
    }
    std::vector<Shown> grid() const {
        std::vector<Shown> all;
        for (int id = 0; id < shop->ballCount; ++id)
            all.push_back(shown(id));
        return all;
    }
    std::string diamondText() const { return shop->parts().diamondText->text(); }
    void tap(int ballId) { shop->item(ballId)->parts().button->click(); }
    engine::Preferences& prefs() { return engine_->preferences(); }

    testsupport::TempDir dir;
    std::unique_ptr<engine::Engine> engine_;
    GameDataManager* hub = nullptr;
    BallShopController* shop = nullptr;
    std::vector<std::string> toasts;
    std::vector<int> heard;
};

TEST_F(BallShopTest, AFreshPlayerHasBallZeroAndNoDiamondsAndSeesEveryBallAsItsPriceSays) {
    engine::LogCapture log;
    EXPECT_EQ(hub->getBallSelected(), 0);
    EXPECT_EQ(hub->getNumDiamond(), 0);
    EXPECT_FALSE(shop->isShowSelectedBallMenu()) << "hidden until the menu opens it";

    shop->showSelectedBallMenu();
    EXPECT_TRUE(shop->isShowSelectedBallMenu());
    EXPECT_EQ(diamondText(), "0");
    EXPECT_EQ(grid(),
              (std::vector<Shown>{kSelected, locked("10"), locked("25"), kFree, locked("")}));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Ball 4 has a price below zero"));
    for (int id = 0; id < 5; ++id) {
        const BallItemView& item = *shop->item(id);
        EXPECT_EQ(item.skin(), tonkerel::BallSkin::forBall(id, shop->ballColors)) << id;
        EXPECT_NE(item.parts().ball->findChild(tonkerel::BallSkinPainter::kSkinObject), nullptr)
            << "ball " << id << " is painted";
    }

    // Shown again, the items are the same ones: they are made once.
    BallItemView* first = shop->item(1);
    shop->hideSelectedBallMenu();
    EXPECT_FALSE(shop->isShowSelectedBallMenu());
    shop->showSelectedBallMenu();
    EXPECT_EQ(shop->item(1), first);
    EXPECT_EQ(shop->parts().grid->children().size(), 5u);
}

struct BuyCase {
    const char* what;
    int balance;
    int ball;
    bool bought;
    int left;
};

void PrintTo(const BuyCase& c, std::ostream* out) {
    *out << c.what;
}

class BallShopBuyTest : public BallShopTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(BallShopBuyTest, APurchasePaysOnceAndARefusalChangesNothing) {
    const BuyCase& c = GetParam();
    engine::LogCapture log;
    hub->addDiamond(c.balance);
    shop->showSelectedBallMenu();
    const std::vector<Shown> before = grid();

    tap(c.ball);

    EXPECT_EQ(hub->getNumDiamond(), c.left);
    EXPECT_EQ(diamondText(), std::to_string(c.left));
    if (c.bought) {
        EXPECT_TRUE(hub->isUnlockBall(c.ball));
        EXPECT_EQ(hub->getBallSelected(), c.ball);
        EXPECT_EQ(shown(c.ball), kSelected);
        EXPECT_EQ(shown(0), kOwned) << "the ball given up shows as bought";
        EXPECT_TRUE(toasts.empty());
        EXPECT_EQ(heard, std::vector<int>{c.ball});
    } else {
        EXPECT_FALSE(hub->isUnlockBall(c.ball));
        EXPECT_EQ(hub->getBallSelected(), 0);
        EXPECT_EQ(grid(), before) << "nothing changes on screen";
        EXPECT_EQ(toasts, std::vector<std::string>{kNotEnough});
        EXPECT_TRUE(log.contains(engine::LogLevel::Info, kNotEnough));
        EXPECT_TRUE(heard.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Balances, BallShopBuyTest,
    ::testing::Values(BuyCase{"exactly the price", 10, 1, true, 0},
                      BuyCase{"more than the price", 30, 2, true, 5},
                      BuyCase{"a free ball", 0, 3, true, 0}, BuyCase{"one short", 24, 2, false, 24},
                      BuyCase{"none at all", 0, 1, false, 0},
                      BuyCase{"a price below zero", 1000, 4, false, 1000},
                      BuyCase{"a balance below zero for a free ball", -3, 3, false, -3},
                      BuyCase{"a balance below zero for a priced ball", -3, 1, false, -3}),
    [](const ::testing::TestParamInfo<BuyCase>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

TEST_F(BallShopTest, BoughtBallsSwitchForFreeAndTappingTheSelectedBallChangesNothing) {
    EXPECT_EQ(shop->ownedBallCount(), 2) << "the two free balls";
    hub->addDiamond(40);
    shop->showSelectedBallMenu();
    tap(2);  // 25
    tap(1);  // 10
    EXPECT_EQ(hub->getNumDiamond(), 5);
    EXPECT_EQ(shop->ownedBallCount(), 4);
    EXPECT_EQ(grid(), (std::vector<Shown>{kOwned, kSelected, kOwned, kFree, locked("")}));

    tap(2);
    EXPECT_EQ(hub->getNumDiamond(), 5) << "a bought ball costs nothing again";
    tap(2);
    EXPECT_EQ(shown(2), kSelected);
    EXPECT_EQ(shown(1), kOwned);

    // Ball 0 was never paid for: it is recorded as bought now, at its price of nothing.
    EXPECT_FALSE(hub->isUnlockBall(0));
    tap(0);
    EXPECT_TRUE(hub->isUnlockBall(0));
    EXPECT_EQ(hub->getNumDiamond(), 5);
    EXPECT_EQ(shop->ownedBallCount(), 4);
    EXPECT_EQ(heard, (std::vector<int>{2, 1, 2, 0}));
    EXPECT_TRUE(toasts.empty());
}

TEST_F(BallShopTest, TheStoreKeepsTheChoiceAndThePurchasesButTheGridShowsTheLockAgain) {
    hub->addDiamond(40);
    shop->showSelectedBallMenu();
    tap(2);
    tap(1);
    restart();

    EXPECT_EQ(prefs().getInt("ball_id", -1), 1);
    EXPECT_EQ(prefs().getInt("unlock_ball_1", 0), 1);
    EXPECT_EQ(prefs().getInt("unlock_ball_2", 0), 1);
    EXPECT_EQ(prefs().getInt("num_diamond", -1), 5);
    EXPECT_FALSE(prefs().hasKey("unlock_ball_0"));

    shop->showSelectedBallMenu();
    EXPECT_EQ(diamondText(), "5");
    EXPECT_EQ(grid(), (std::vector<Shown>{kFree, kSelected, locked("25"), kFree, locked("")}));
    tap(2);
    EXPECT_EQ(hub->getNumDiamond(), 5) << "bought before the restart: no charge";
    EXPECT_EQ(shown(2), kSelected);
    EXPECT_EQ(shown(1), kOwned);
    EXPECT_TRUE(toasts.empty());
}

// A stored choice the shop does not have, and more balls than prices: logged, never a crash,
// and the player can still pick a ball.
TEST_F(BallShopTest, ContentAndStoredValuesThatMakeNoSenseAreLoggedAndRefused) {
    hub->saveBallSelected(42);
    restart(6);
    engine::LogCapture log;
    shop->showSelectedBallMenu();
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "stored ball 42"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "5 prices for 6 balls"));
    EXPECT_EQ(grid(), (std::vector<Shown>{kFree, locked("10"), locked("25"), kFree, locked(""),
                                          locked("")}));

    hub->addDiamond(1000);
    tap(5);
    EXPECT_EQ(toasts, std::vector<std::string>{kNotEnough});
    EXPECT_EQ(hub->getNumDiamond(), 1000);
    shop->selectBall(99);
    shop->selectBall(-1);
    EXPECT_EQ(hub->getBallSelected(), 42);

    tap(3);
    EXPECT_EQ(hub->getBallSelected(), 3);
    EXPECT_EQ(shown(3), kSelected);
    EXPECT_EQ(heard, std::vector<int>{3});
}

}  // namespace
