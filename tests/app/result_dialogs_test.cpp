// The laid-out end-of-play dialogs on the real game screen: a play that misses its box ends in
// the revival offer (opened by a stand-in for the main menu), and real touches on the named
// buttons revive, decline, replay and go to the menu; the backdrop keeps touches off the game.
#include "app/result_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/game_menu_link.h"
#include "progress/game_data_manager.h"
#include "tests/app/play_fixture.h"

namespace {

using playtest::PlayFixture;
using tonkerel::GameState;
using tonkerel::ResultDialogs;

// What the main menu does at the end of a play, as far as the dialogs go.
class DialogMenu : public tonkerel::GameMenuLink {
public:
    void updateScore(int, bool) override {}
    void updateBottomInfo(const std::string&, const std::string&) override {}
    void hideGamePanel() override {}
    void showGameOver(const std::string& songName, int score, int stars, const std::string&,
                      float speed) override {
        if (tonkerel::GameDataManager::instance()->revivalCount < 2) {
            dialogs->controller->showRevivalDialog(songName, score, 40, stars, speed);
        } else {
            dialogs->controller->showGameResult(songName, score, 40, stars, speed);
        }
    }

    ResultDialogs* dialogs = nullptr;
};

// A play on the real game screen with the dialogs built over it.
class DialogPlay {
public:
    // A one-box level whose box goes by untouched: the play ends and the offer opens.
    bool playUntilTheOffer() {
        f.load(playtest::shortRows(1));
        dialogs = ResultDialogs::build(*f.field.canvas, f.controller, f.field.audio);
        menu.dialogs = &dialogs;
        f.controller->setMenuLink(&menu);
        dialogs.controller->showRewardedAd = [this](auto onSuccess, auto onFail) {
            ++adsShown;
            (grantAds ? onSuccess : onFail)();
        };
        f.pressStart();
        return f.runUntil([this] { return dialogs.controller->isShowRevivalDialog(); });
    }

    // A control under a panel's card, by name.
    engine::GameObject& control(engine::GameObject* panel, const char* name) {
        engine::GameObject* card = panel->findChild("Card");
        engine::GameObject* found = card ? card->findChild(name) : nullptr;
        EXPECT_NE(found, nullptr) << name;
        return found ? *found : *panel;
    }

    // A finger down and up on the middle of a laid-out object, as the player would.
    void tapOn(engine::GameObject& target) {
        const engine::RectF rect = engine::RectTransform::of(target)->rectInCanvas();
        const engine::Vec2 at =
            engine::Vec2{rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f} * scale();
        engine::Input& input = f.test.engine().input();
        input.pressTouch(5, at, f.test.engine().time().time());
        f.frame();
        input.releaseTouch(5, at, f.test.engine().time().time());
        f.frame();
    }
    float scale() const { return f.field.canvas->getComponent<engine::Canvas>()->scaleFactor(); }

    PlayFixture f;
    ResultDialogs dialogs;
    DialogMenu menu;
    int adsShown = 0;
    bool grantAds = true;
};

bool isUnder(const engine::GameObject& object, const engine::GameObject* ancestor) {
    for (const engine::GameObject* at = &object; at; at = at->parent()) {
        if (at == ancestor) return true;
    }
    return false;
}

TEST(ResultDialogs, WatchingTheAdClosesTheOfferAndRevivesThePlay) {
    DialogPlay p;
    ASSERT_TRUE(p.playUntilTheOffer());
    EXPECT_FALSE(p.f.field.parts.startButton->activeSelf());
    p.tapOn(p.control(p.dialogs.revivalPanel, "ButtonRevive"));
    EXPECT_EQ(p.adsShown, 1);
    EXPECT_FALSE(p.dialogs.controller->isShowRevivalDialog())
        << "the button closes what revival leaves open";
    EXPECT_FALSE(p.dialogs.controller->isShowGameResult());
    EXPECT_EQ(p.f.field.hub->revivalCount, 1);
    EXPECT_TRUE(p.f.field.parts.startButton->activeSelf());

    // The same dialogs serve the next game over, with the count full again.
    p.f.pressStart();
    ASSERT_TRUE(p.f.runUntil([&] { return p.dialogs.controller->isShowRevivalDialog(); }));
    EXPECT_EQ(p.dialogs.controller->parts().revivalCountText->label()->text(), "20");
}

TEST(ResultDialogs, AFailedAdOrNoThanksOpensTheResult) {
    for (const char* button : {"ButtonRevive", "ButtonNoThanks"}) {
        SCOPED_TRACE(button);
        DialogPlay p;
        p.grantAds = false;
        ASSERT_TRUE(p.playUntilTheOffer());
        p.tapOn(p.control(p.dialogs.revivalPanel, button));
        EXPECT_FALSE(p.dialogs.controller->isShowRevivalDialog());
        EXPECT_TRUE(p.dialogs.controller->isShowGameResult());
        EXPECT_EQ(p.f.field.hub->revivalCount, 0);
        EXPECT_EQ(p.dialogs.controller->parts().songNameText->text(), "Test");
        p.f.seconds(1.0);
        EXPECT_EQ(p.dialogs.controller->parts().rankText->label()->text(), "0/0");
    }
}

TEST(ResultDialogs, ReplayAndMenuCallTheHooksSetAfterBuilding) {
    DialogPlay p;
    ASSERT_TRUE(p.playUntilTheOffer());
    std::vector<std::string> calls;
    // Set on a copy, as a scene that keeps its own copy of the dialogs would.
    ResultDialogs kept = p.dialogs;
    kept.onReplay = [&] { calls.push_back("replay"); };
    kept.onMenu = [&] { calls.push_back("menu"); };
    p.tapOn(p.control(p.dialogs.revivalPanel, "ButtonNoThanks"));
    ASSERT_TRUE(p.dialogs.controller->isShowGameResult());
    p.tapOn(p.control(p.dialogs.resultPanel, "ButtonReplay"));
    p.tapOn(p.control(p.dialogs.resultPanel, "ButtonMenu"));
    EXPECT_EQ(calls, (std::vector<std::string>{"replay", "menu"}));
}

TEST(ResultDialogs, TheBackdropTakesEveryTouchOffTheGame) {
    DialogPlay p;
    ASSERT_TRUE(p.playUntilTheOffer());
    engine::EventSystem* events = engine::EventSystem::current();
    ASSERT_NE(events, nullptr);
    // Beside the card, over the board and where the start control sits.
    for (engine::Vec2 at : {engine::Vec2{20.0f, 20.0f}, engine::Vec2{620.0f, 1100.0f},
                            engine::Vec2{320.0f, 300.0f}}) {
        const engine::UiHit hit = events->raycast(at * p.scale());
        ASSERT_NE(hit.graphic, nullptr);
        EXPECT_TRUE(isUnder(hit.graphic->gameObject(), p.dialogs.revivalPanel));
    }
    p.dialogs.controller->hideRevivalDialog();
    const engine::UiHit free = events->raycast(engine::Vec2{20.0f, 600.0f} * p.scale());
    EXPECT_EQ(free.graphic, nullptr) << "closed, the dialogs take nothing";
}

}  // namespace
