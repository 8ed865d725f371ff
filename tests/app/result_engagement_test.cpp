// What the result offers around it in the main scene: the rating prompt once the rank has
// rolled up after a play of two stars or more, and the paced interstitial as the player leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_scene.h"
#include "engagement/ads_manager.h"
#include "engagement/rating_prompt.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "gameplay/game_result_controller.h"
#include "progress/play_counter.h"
#include "screens/main_menu_controller.h"
#include "tests/app/main_scene_fixture.h"

namespace {

class ResultEngagementTest : public scenetest::MainSceneFixture {
protected:
    void SetUp() override {
        startEngine();
        buildScene();
        // The offers: shown, or passed by the draw.
        main->rating.prompt->onEvent = [this](const std::string& what) {
            if (what == "shown" || what == "passed") ++ratingOffers;
        };
        main->ads->onAdEvent = [this](const tonkerel::AdEvent& event) {
            if (event.kind == "interstitial") ++interstitials;
        };
        run(1.0f);
    }
    void run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.1f)
            engine->runFrame(0.1f);
    }
    void showResult(int stars) {
        main->menu->loadNewGame(main->firstSongId());
        main->dialogs.controller->showGameResult("Song", 100, 100, stars, 8.0f);
        run(1.5f);
    }

    int ratingOffers = 0;
    int interstitials = 0;
};

TEST_F(ResultEngagementTest, AGoodResultOffersTheRatingAndLeavingItShowsThePacedInterstitial) {
    showResult(1);
    EXPECT_EQ(ratingOffers, 0) << "one star is not a good play";
    main->dialogs.menuButton->click();
    run(0.5f);
    EXPECT_EQ(interstitials, 0) << "too few plays yet";

    showResult(2);
    ASSERT_EQ(ratingOffers, 1);
    main->rating.prompt->NotRate();
    tonkerel::PlayCounter::setNumberTimePlaySong(6);
    run(30.0f);
    main->dialogs.replayButton->click();
    run(0.5f);
    EXPECT_EQ(interstitials, 1);

    showResult(3);
    EXPECT_EQ(ratingOffers, 2);
    main->dialogs.menuButton->click();
    run(0.5f);
    EXPECT_EQ(interstitials, 1) << "half a minute between two";
}

}  // namespace
