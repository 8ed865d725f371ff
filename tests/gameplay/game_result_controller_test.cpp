// The end-of-play dialogs on a small scene: a bare game controller with a board and a start
// control, the game audio with one clip per star sound (each at its own level, so the mix tells
// which sounded), and both panels as plain objects. The ad, rating and unlock hooks are fakes
// that record their calls.
#include "gameplay/game_result_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/offline_audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "gameplay/game_audio.h"
#include "gameplay/game_controller.h"
#include "progress/game_data_manager.h"
#include "tests/gameplay/game_audio_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using tonkerel::GameResultController;
using tonkerel::GameState;

constexpr float kFrame = 1.0f / 60.0f;

float starLevel(int k) {
    return 0.1f * static_cast<float>(k);
}

// Builds the dialogs with the controllers they talk to, and records what leaves them: ads asked
// for, unlock checks, rating offers and dialog changes. A test calls the result controller or sets
// the game state, lets time pass with seconds(), then reads the panels and the counters.
class ResultScene {
public:
    ResultScene() {
        for (int k = 1; k <= 3; ++k) {
            dir_.write("content/Audio/star_" + std::to_string(k) + ".wav",
                       gameaudiotest::constantWav(starLevel(k)));
        }
        engine::EngineOptions options;
        options.dataFolder = dir_.path() / "data";
        options.contentRoots = {dir_.path() / "content"};
        options.keepAudio = true;
        engine_ = std::make_unique<engine::Engine>(options);
        engine::Scene& scene = engine_->scene();

        hub = scene.createObject("GameDataManager").addComponent<tonkerel::GameDataManager>();
        tonkerel::PlayFieldParts field;
        field.board = &scene.createObject("Board");
        field.startButton = &scene.createObject("ButtonStart");
        // Hidden to begin with, so finding it shown later means that the revival brought it back.
        field.startButton->setActive(false);
        game = scene.createObject("GameController").addComponent<tonkerel::GameController>();
        game->setParts(field);
        audio = scene.createObject("GameAudio").addComponent<tonkerel::GameAudio>();

        engine::GameObject& root = scene.createObject("ResultDialogs");
        result = root.addComponent<GameResultController>();
        result->setController(game);
        result->setAudio(audio);
        result->setParts(buildParts(root));
        // The fake ad gives no answer itself. It keeps both callbacks, so a test picks the outcome
        // and the moment, and can change the game state or open the result in between.
        result->showRewardedAd = [this](auto onSuccess, auto onFail) {
            ++adsShown;
            adSuccess = std::move(onSuccess);
            adFail = std::move(onFail);
        };
        result->checkAndShowUnlockSong = [this] { ++unlockCalls; };
        result->offerRating = [this] { ++ratingOffers; };
        result->onDialog = [this](const char* name, bool open) {
            dialogs.push_back(std::string(name) + (open ? " open" : " closed"));
        };
        // The parts, the hooks and the audio clips are in place before the first frame, in which
        // the components start.
        frame();
    }

    void frame() { engine_->runFrame(kFrame); }
    void seconds(double span) {
        // As a float, kFrame lies slightly above 1/60, so 1.0 / kFrame comes out just under 60 and
        // a plain cast would give 59 frames. Rounding gives 60, and 0.45 s gives 27. Each call
        // rounds on its own, so a span should be near a whole number of frames.
        for (int i = 0; i < static_cast<int>(std::lround(span / kFrame)); ++i)
            frame();
    }
    float level() const { return gameaudiotest::settledLevel(*engine_); }
    const tonkerel::GameResultParts& parts() const { return result->parts(); }
    std::string text(const engine::Text* label) const { return label->text(); }
    bool shown(const engine::GameObject* object) const { return object->activeSelf(); }

    tonkerel::GameDataManager* hub = nullptr;
    tonkerel::GameController* game = nullptr;
    tonkerel::GameAudio* audio = nullptr;
    GameResultController* result = nullptr;
    int adsShown = 0;
    // Both callbacks are empty until the fake ad has been asked for, so a test must check adsShown
    // before calling one.
    GameResultController::Action adSuccess;
    GameResultController::Action adFail;
    int unlockCalls = 0;
    int ratingOffers = 0;
    std::vector<std::string> dialogs;

private:
    engine::Text* label(engine::GameObject& parent, const char* name) {
        return parent.scene().createObject(name, &parent).addComponent<engine::Text>();
    }
    engine::GameObject* mark(engine::GameObject& parent, const char* name) {
        return &parent.scene().createObject(name, &parent);
    }

    tonkerel::GameResultParts buildParts(engine::GameObject& root) {
        engine::Scene& scene = root.scene();
        tonkerel::GameResultParts p;
        p.revivalPanel = &scene.createObject("RevivalPanel", &root);
        p.revivalScoreText = label(*p.revivalPanel, "Score");
        p.revivalBestText = label(*p.revivalPanel, "Best");
        for (auto& m : p.revivalStarMarks)
            m = mark(*p.revivalPanel, "StarMark");
        p.revivalTimer =
            scene.createObject("Timer", p.revivalPanel).addComponent<engine::UiImage>();
        // The count sits on the same object as the text it writes to, and the two are linked by
        // hand; the rank text below is built the same way.
        engine::Text* count = label(*p.revivalPanel, "CountDown");
        p.revivalCountText = count->gameObject().addComponent<tonkerel::CountDownText>();
        p.revivalCountText->setLabel(count);
        // Both panels start hidden, so a dialog seen open was opened by the controller.
        p.revivalPanel->setActive(false);

        p.resultPanel = &scene.createObject("ResultPanel", &root);
        p.songNameText = label(*p.resultPanel, "SongName");
        p.scoreText = label(*p.resultPanel, "Score");
        p.bestText = label(*p.resultPanel, "Best");
        p.speedText = label(*p.resultPanel, "Speed");
        engine::Text* rank = label(*p.resultPanel, "Rank");
        p.rankText = rank->gameObject().addComponent<tonkerel::CountUpText>();
        p.rankText->setLabel(rank);
        p.rankText->grouped = true;
        for (auto& m : p.starPlaceholders)
            m = mark(*p.resultPanel, "StarPlaceholder");
        for (auto& m : p.starImages) {
            m = mark(*p.resultPanel, "StarImage");
            // A size other than 1 tells whether the pop ends at the image's own scale; an end at 1
            // would fail the checks for 1.5.
            m->transform().setLocalScale({1.5f, 1.5f, 1.0f});
        }
        p.resultPanel->setActive(false);
        return p;
    }

    // Destroyed after engine_, in reverse order of declaration, so the engine never outlives its
    // folders.
    testsupport::TempDir dir_;
    std::unique_ptr<engine::Engine> engine_;
};

class GameResultControllerTest : public ::testing::Test {
protected:
    void offerRevival() {
        // A failed ad opens the result only while the game is over, as the ad cases below show.
        s.game->state = GameState::GAME_OVER;
        // Song, score, best, stars, speed. The speed is in tenths: 12 is shown as x1.2.
        s.result->showRevivalDialog("Moonlight", 120, 300, 2, 12.0f);
    }

    // Built anew for each test. Tests that make a scene per case use plain TEST, as this member
    // would keep a second engine alive beside theirs.
    ResultScene s;
};

TEST_F(GameResultControllerTest, TheRevivalOfferShowsThePlayAndItsRingDrainsWithTheCount) {
    offerRevival();
    const tonkerel::GameResultParts& p = s.parts();
    EXPECT_TRUE(s.result->isShowRevivalDialog());
    EXPECT_FALSE(s.result->isShowGameResult());
    EXPECT_EQ(s.text(p.revivalScoreText), "Score: 120");
    EXPECT_EQ(s.text(p.revivalBestText), "Best: 300");
    EXPECT_TRUE(s.shown(p.revivalStarMarks[0]));
    EXPECT_TRUE(s.shown(p.revivalStarMarks[1]));
    EXPECT_FALSE(s.shown(p.revivalStarMarks[2]));
    EXPECT_EQ(s.text(p.revivalCountText->label()), "20");
    EXPECT_EQ(p.revivalTimer->fillAmount, 1.0f);

    float previous = 1.0f;
    for (int second = 1; second <= 15; ++second) {
        s.seconds(1.0);
        const float fill = p.revivalTimer->fillAmount;
        EXPECT_LT(fill, previous);
        // After 1 s the ring stands at 19/20 = 0.95 and after 15 s at 5/20 = 0.25. The margin of
        // 0.002 is 0.04 s of the count, a little over two frames.
        EXPECT_NEAR(fill, (20.0f - static_cast<float>(second)) / 20.0f, 0.002f)
            << second << " s in";
        previous = fill;
    }
    EXPECT_EQ(s.text(p.revivalCountText->label()), "5");
    EXPECT_EQ(s.dialogs, std::vector<std::string>{"revival open"});
}

TEST_F(GameResultControllerTest, TheCountRunningOutOpensTheResultWithTheSameValues) {
    offerRevival();
    // 1194 frames, then 12 more: the checks stand at 19.9 s and 20.1 s, on either side of the end
    // of the count.
    s.seconds(19.9);
    EXPECT_TRUE(s.result->isShowRevivalDialog());
    EXPECT_FALSE(s.result->isShowGameResult());
    s.seconds(0.2);
    EXPECT_FALSE(s.result->isShowRevivalDialog());
    ASSERT_TRUE(s.result->isShowGameResult());
    const tonkerel::GameResultParts& p = s.parts();
    EXPECT_EQ(s.text(p.songNameText), "Moonlight");
    EXPECT_EQ(s.text(p.scoreText), "120");
    EXPECT_EQ(s.text(p.bestText), "Best 300");
    EXPECT_EQ(s.text(p.speedText), "Speed: x1.2");
    EXPECT_EQ(s.result->revivalLeft, 0.0f);
    s.seconds(1.0);
    EXPECT_EQ(s.text(p.rankText->label()), "0/0") << "no ranking arrived";
    EXPECT_EQ(s.dialogs,
              (std::vector<std::string>{"revival open", "revival closed", "result open"}));
}

TEST_F(GameResultControllerTest, AHiddenOfferNeverFinishesAndTheNextOneStartsFromTwenty) {
    offerRevival();
    s.seconds(5.0);
    s.result->hideRevivalDialog();
    EXPECT_FALSE(s.result->isShowRevivalDialog());
    EXPECT_EQ(s.result->revivalLeft, 0.0f);
    // Twice the 15 s that were left, so a count still running behind the hidden panel would have
    // opened the result by now.
    s.seconds(30.0);
    EXPECT_FALSE(s.result->isShowGameResult());

    offerRevival();
    const tonkerel::GameResultParts& p = s.parts();
    EXPECT_EQ(s.text(p.revivalCountText->label()), "20");
    EXPECT_EQ(p.revivalTimer->fillAmount, 1.0f);
    // Had the old count gone on, it would have run out after 15 s; at 19.5 s the offer still
    // stands, and at 20.5 s it is over.
    s.seconds(19.5);
    EXPECT_TRUE(s.result->isShowRevivalDialog()) << "a full 20 seconds again";
    s.seconds(1.0);
    EXPECT_TRUE(s.result->isShowGameResult());
}

// One scene per case: only one engine lives at a time.
TEST(GameResultController, ARewardedAdRevivesAndAFailedOneOpensTheResultOnlyWhileTheGameIsOver) {
    struct Case {
        const char* name;
        bool success;
        GameState stateWhenAnswered;
        bool resultAlreadyOpen;
        bool resultAfter;
        // A granted revival leaves the offer to the control that asked for the ad.
        bool offerAfter;
    };
    // A granted ad leaves the offer open. A failed one closes it and opens the result, but only if
    // the game is over and the result isn't open yet; otherwise it changes neither panel. The last
    // two rows each break one of those conditions.
    const Case cases[] = {
        {"granted", true, GameState::GAME_OVER, false, false, true},
        {"failed at game over", false, GameState::GAME_OVER, false, true, false},
        {"failed after the play moved on", false, GameState::PLAYING, false, false, true},
        {"failed with the result open", false, GameState::GAME_OVER, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultScene scene;
        scene.game->state = GameState::GAME_OVER;
        scene.result->showRevivalDialog("Moonlight", 120, 300, 2, 12.0f);
        scene.result->showAdsRewardToRevival();
        // Stops here if no ad was asked for, because the callbacks invoked below would be empty.
        ASSERT_EQ(scene.adsShown, 1);
        scene.seconds(0.5);  // the ad answers later
        if (c.resultAlreadyOpen) scene.result->showGameResult();
        // A marker: filling in the result again would put "Moonlight" back over it.
        scene.parts().songNameText->setText("untouched");
        scene.game->state = c.stateWhenAnswered;
        (c.success ? scene.adSuccess : scene.adFail)();

        EXPECT_EQ(scene.hub->revivalCount, c.success ? 1 : 0);
        EXPECT_EQ(scene.shown(scene.game->parts().startButton), c.success)
            << "revival shows the start control";
        EXPECT_EQ(scene.result->isShowGameResult(), c.resultAfter);
        if (c.resultAlreadyOpen) {
            EXPECT_EQ(scene.text(scene.parts().songNameText), "untouched")
                << "the open result is not redone";
        }
        EXPECT_EQ(scene.result->isShowRevivalDialog(), c.offerAfter);
    }
}

TEST_F(GameResultControllerTest, WithNoAdServiceTheOfferCountsAsDeclined) {
    offerRevival();
    s.result->showRewardedAd = nullptr;
    engine::LogCapture log;
    s.result->showAdsRewardToRevival();
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "No rewarded ads are wired in"));
    // No frame has run since the call, so the result opens within it, without waiting for the
    // count.
    EXPECT_FALSE(s.result->isShowRevivalDialog());
    EXPECT_TRUE(s.result->isShowGameResult());
    EXPECT_EQ(s.hub->revivalCount, 0);
}

// One scene per case: only one engine lives at a time.
TEST(GameResultController, EarnedStarsPopInHalfASecondApartWithTheirSounds) {
    for (int stars : {0, 2}) {
        SCOPED_TRACE(std::to_string(stars) + " stars");
        ResultScene scene;
        scene.result->showGameResult("Moonlight", 120, 300, stars, 10.0f);
        const tonkerel::GameResultParts& p = scene.parts();
        for (int k = 0; k < 3; ++k) {
            // With 2 stars, placeholders 0 and 1 are shown and 2 is not. The images wait for their
            // turn.
            EXPECT_EQ(scene.shown(p.starPlaceholders[k]), stars > k);
            EXPECT_FALSE(scene.shown(p.starImages[k]));
        }
        scene.seconds(0.45);
        EXPECT_FALSE(scene.shown(p.starImages[0]));
        EXPECT_EQ(scene.level(), 0.0f);

        scene.seconds(0.1);  // 0.55 s
        EXPECT_EQ(scene.shown(p.starImages[0]), stars >= 1);
        EXPECT_FALSE(scene.shown(p.starImages[1]));
        EXPECT_NEAR(scene.level(), stars >= 1 ? starLevel(1) : 0.0f, 0.002f);
        // Star 1 appeared at 0.5 s and takes 0.2 s to grow, so at 0.55 s it is partway.
        if (stars >= 1) {
            EXPECT_LT(p.starImages[0]->transform().localScale().x, 1.5f) << "still growing";
        }

        scene.seconds(0.5);  // 1.05 s
        EXPECT_EQ(scene.shown(p.starImages[1]), stars >= 2);
        // Each sound lasts a second, so star 1's from 0.5 s is still heard under star 2's: 0.1 +
        // 0.2 = 0.3.
        EXPECT_NEAR(scene.level(), stars >= 2 ? starLevel(1) + starLevel(2) : 0.0f, 0.002f);
        if (stars >= 1) {
            EXPECT_EQ(p.starImages[0]->transform().localScale().x, 1.5f) << "full size after 0.2 s";
        }

        scene.seconds(1.0);
        // This is 2.05 s in, and a third star would have popped at 1.5 s, so it can't just be
        // late.
        EXPECT_FALSE(scene.shown(p.starImages[2]));
        if (stars >= 2) {
            EXPECT_EQ(p.starImages[1]->transform().localScale().x, 1.5f);
        }
    }
}

// One scene per case: only one engine lives at a time.
TEST(GameResultController, TheRankRollsToItsNewValueAndAGoodPlayOffersTheRatingOnce) {
    struct Case {
        const char* name;
        int stars;
        int rank;
        int lastRank;
        const char* shown;
        int offers;
    };
    // Two stars earn the offer and one doesn't, even with the same better rank. The first row has
    // no roll to wait for, and still makes its offer.
    const Case cases[] = {
        {"unchanged rank, two stars", 2, 7, 7, "7/1,200", 1},
        {"better rank, three stars", 3, 10, 500, "10/1,200", 1},
        {"one star", 1, 10, 500, "10/1,200", 0},
        {"no stars", 0, 7, 7, "7/1,200", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultScene scene;
        scene.result->updateRankText(c.rank, c.lastRank, 1200);
        scene.result->showGameResult("Moonlight", 120, 300, c.stars, 10.0f);
        engine::Text* rank = scene.parts().rankText->label();
        scene.frame();
        // From 500 to 10 takes longer than the one frame run so far; with equal ranks there is no
        // such middle stage to check.
        if (c.rank != c.lastRank) {
            EXPECT_EQ(scene.ratingOffers, 0) << "not before the roll ends";
            EXPECT_NE(rank->text(), c.shown);
        }
        scene.seconds(0.6);
        EXPECT_EQ(rank->text(), c.shown);
        // Time enough for a second offer to show up; the count must stay where it is.
        scene.seconds(2.0);
        EXPECT_EQ(scene.ratingOffers, c.offers);
    }
}

TEST_F(GameResultControllerTest, TheUnlockedSongsAreAskedForOneSecondAfterTheResultOpens) {
    s.result->showGameResult("Moonlight", 120, 300, 1, 10.0f);
    // 57 frames, then 6 more: 0.95 s and 1.05 s bracket the one second. The 3 s after that would
    // show a repeat.
    s.seconds(0.95);
    EXPECT_EQ(s.unlockCalls, 0);
    s.seconds(0.1);
    EXPECT_EQ(s.unlockCalls, 1);
    s.seconds(3.0);
    EXPECT_EQ(s.unlockCalls, 1);
}

TEST_F(GameResultControllerTest, TheResultWithItsOwnValuesKeepsOnlyTheStars) {
    offerRevival();
    s.result->hideRevivalDialog();
    // Every value differs from the offer's, so each text and field tells which call it came from.
    s.result->showGameResult("Nocturne", 55, 400, 3, 20.0f);
    const tonkerel::GameResultParts& p = s.parts();
    EXPECT_EQ(s.text(p.songNameText), "Nocturne");
    EXPECT_EQ(s.text(p.scoreText), "55");
    EXPECT_EQ(s.text(p.bestText), "Best 400");
    EXPECT_EQ(s.text(p.speedText), "Speed: x2");
    // The stars are taken over from this call, while the other four fields keep what the offer
    // stored.
    EXPECT_EQ(s.result->stars, 3);
    EXPECT_EQ(s.result->songName, "Moonlight");
    EXPECT_EQ(s.result->score, 120);
    EXPECT_EQ(s.result->best, 300);
    EXPECT_EQ(s.result->speed, 12.0f);

    // Closed before any frame runs, so the star pops are still ahead. The third would come at 1.5
    // s, and 2 s pass.
    s.result->hideGameResult();
    EXPECT_FALSE(s.result->isShowGameResult());
    s.seconds(2.0);
    EXPECT_FALSE(s.shown(p.starImages[2])) << "a closed result pops no stars";
}

}  // namespace
