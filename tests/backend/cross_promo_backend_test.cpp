// Cross-promotion entries the operator adds to a real tonkerel-server with `promo add`: the
// second launch's login brings them, the panel shows the entry's picture fetched from the
// service's file store, views and clicks reach the service, and a clicked entry never shows
// again; entries with bad fields and a picture that is no image never show.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engagement/cross_promo_ads.h"
#include "engine/core/log.h"
#include "engine/platform/image_codec.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "progress/game_data_manager.h"
#include "screens/main_menu_controller.h"
#include "server/operator_commands.h"
#include "tests/backend/scene_launch.h"
#include "tests/server/support/running_service.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::SceneLaunch;

class CrossPromoBackendTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(service.ok()); }

    // `promo add` with a picture file of these bytes.
    void addPromo(const std::string& picture, const std::string& name) {
        const std::filesystem::path file = dir / "picture";
        std::ofstream(file, std::ios::binary) << picture;
        std::ostringstream said;
        tonkerel::server::OperatorCommands commands(service.store(), said, said);
        ASSERT_EQ(commands.promoAdd({name, "Tap along in forty songs.", "https://example.org/game",
                                     file.string()}),
                  0)
            << said.str();
    }
    tonkerel::MainScene& launch() {
        tonkerel::MainScene& main =
            game.launch(dir / "device", SceneLaunch::online(service.port()));
        main.menu->showMainMenu();
        return main;
    }
    // A device's first launch stays offline; the second logs in and hears of the entries.
    tonkerel::MainScene& secondLaunch() {
        launch();
        return launch();
    }
    // Well past the second after the login in which a menu loads its entry.
    void runPastTheEntrysTurn() {
        ASSERT_TRUE(game.runUntil([&] { return game.loggedIn(); }));
        ASSERT_TRUE(game.runUntil([&] { return log.contains("List ads size"); }));
        for (int i = 0; i < 90; ++i)
            game.frame();
    }
    int64_t adLogs() { return service.store().countEvents("log_ads"); }

    testsupport::RunningService service{testsupport::ServiceBackend::Sqlite};
    testsupport::TempDir dir;
    SceneLaunch game;
    engine::LogCapture log;
};

TEST_F(CrossPromoBackendTest, TheEntryShowsItsPictureAfterLoginAndOnceClickedNeverAgain) {
    const std::vector<std::uint8_t> png =
        *engine::ImageCodec::encodePng({60, 30, std::vector<std::uint8_t>(60 * 30 * 4, 200)});
    addPromo(std::string(png.begin(), png.end()), "Drum Dash");

    tonkerel::MainScene& main = secondLaunch();
    tonkerel::CrossPromoAds& ads = *main.promo.ads;
    ASSERT_TRUE(game.runUntil([&] { return ads.isShown(); }));
    const auto& picture = ads.parts().image->shownSprite().texture;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size(), (engine::Vec2{60.0f, 30.0f})) << "the operator's picture";
    EXPECT_EQ(ads.parts().title->text(), "Drum Dash");
    EXPECT_TRUE(main.promo.layer->activeInHierarchy());
    ASSERT_TRUE(game.runUntil([&] { return adLogs() == 1; })) << "the view reaches the service";

    main.menu->loadNewGame(main.firstSongId());
    EXPECT_FALSE(main.promo.layer->activeInHierarchy()) << "the card waits through a play";
    main.menu->showMainMenu();
    EXPECT_TRUE(main.promo.layer->activeInHierarchy() && ads.isShown());

    // The back key closes it without a click; loaded again, it shows again.
    main.field.hub->onBackKey();
    EXPECT_FALSE(ads.isShown());
    EXPECT_FALSE(main.field.hub->isClickAdsID(ads.currentId()));
    ASSERT_TRUE(ads.loadAds());
    ASSERT_TRUE(game.runUntil([&] { return ads.isShown() && adLogs() == 2; }));

    main.promo.open->click();
    EXPECT_FALSE(ads.isShown());
    EXPECT_TRUE(main.field.hub->isClickAdsID(ads.currentId()));
    EXPECT_TRUE(log.contains("Would open https://example.org/game"));
    ASSERT_TRUE(game.runUntil([&] { return adLogs() == 3; })) << "so does the click";

    tonkerel::MainScene& third = launch();
    runPastTheEntrysTurn();
    EXPECT_TRUE(log.contains("List ads size 0"));
    EXPECT_FALSE(third.promo.ads->isShown());
    EXPECT_EQ(adLogs(), 3);
}

TEST_F(CrossPromoBackendTest, BadEntriesAndAPictureThatIsNoImageNeverShow) {
    // Entries as an older or broken operator tool might have stored them.
    service.store().addPromo(R"({"img_url":5,"image_id":"a"})");
    service.store().addPromo(R"({"img_url":"/v1/files/x","image_id":["b"]})");
    service.store().addPromo(R"({"img_url":"/v1/files/x","image_id":"c","name":7})");
    // The service takes it by its signature; the game finds no picture behind it.
    addPromo(std::string("\x89PNG\r\n\x1a\n", 8) + "not really a picture", "Broken");

    tonkerel::MainScene& main = secondLaunch();
    runPastTheEntrysTurn();
    EXPECT_TRUE(log.contains("List ads size 1"));
    for (const char* problem :
         {"\"img_url\" is not a text", "\"image_id\" is not a text", "\"name\" is not a text"})
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, problem)) << problem;
    ASSERT_TRUE(game.runUntil([&] { return log.contains("is not shown"); }));
    for (int i = 0; i < 90; ++i)
        game.frame();
    EXPECT_FALSE(main.promo.ads->isShown());
    EXPECT_EQ(adLogs(), 0);
}

}  // namespace
