#include "app/game_settings.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace {

using tonkerel::GameSettings;
using tonkerel::HouseAdBehaviour;

TEST(GameSettingsTest, ReadsWhatItWritesAndKeepsDefaultsForBadValues) {
    GameSettings chosen;
    chosen.laneKeys = {engine::Key::A, engine::Key::S, engine::Key::K, engine::Key::L};
    chosen.ads = HouseAdBehaviour::Skip;
    chosen.links.support = "mailto:help@example.org";
    const GameSettings read = GameSettings::parse(chosen.toJson());
    EXPECT_EQ(read.laneKeys, chosen.laneKeys);
    EXPECT_EQ(read.ads, HouseAdBehaviour::Skip);
    EXPECT_EQ(read.links.support, "mailto:help@example.org");

    engine::LogCapture log;
    const GameSettings bad = GameSettings::parse(
        R"({"laneKeys": ["D", "Nope", "J", "K"], "ads": "sometimes",
            "links": {"store": "file:///etc/passwd", "developerPage": 7, "support": "https://help.example.org"}})");
    const GameSettings defaults;
    EXPECT_EQ(bad.laneKeys, defaults.laneKeys) << "the bad key keeps its default";
    EXPECT_EQ(bad.ads, HouseAdBehaviour::Fill);
    EXPECT_EQ(bad.links.store, defaults.links.store) << "only web and mail addresses are opened";
    EXPECT_EQ(bad.links.developerPage, defaults.links.developerPage);
    EXPECT_EQ(bad.links.support, "https://help.example.org");
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "links.store"));

    EXPECT_EQ(GameSettings::parse("not json").ads, HouseAdBehaviour::Fill);
}

}  // namespace
