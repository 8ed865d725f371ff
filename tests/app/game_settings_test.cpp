#include "app/game_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "tests/support/test_engine.h"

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

TEST(GameSettingsTest, ThePlayersChoicesComeBackAndEachBadKeyFallsBackAloneWithOneLine) {
    GameSettings chosen;
    chosen.volumes = {0.25f, 0.5f, 0.0f};
    chosen.fullscreen = true;
    chosen.vsync = false;
    chosen.frameCap = 144;
    chosen.uiScale = 1.25f;
    chosen.reducedMotion = true;
    chosen.highContrast = true;
    chosen.audioBufferFrames = 512;
    chosen.calibrationMs = 40.0f;
    const GameSettings read = GameSettings::parse(chosen.toJson());
    EXPECT_EQ(read.volumes, chosen.volumes);
    EXPECT_TRUE(read.fullscreen && !read.vsync && read.reducedMotion && read.highContrast);
    EXPECT_EQ(read.frameCap, 144);
    EXPECT_FLOAT_EQ(read.uiScale, 1.25f);
    EXPECT_EQ(read.audioBufferFrames, 512);
    EXPECT_FLOAT_EQ(read.calibrationMs, 40.0f);

    // A hand-edited file: every bad key keeps its default on its own, the good ones count.
    engine::LogCapture log;
    const GameSettings edited = GameSettings::parse(R"({
        "volumes": {"notes": 1.5, "effects": 0.3, "music": "loud"},
        "fullscreen": "yes", "vsync": false, "frameCap": 10, "uiScale": 1.1,
        "reducedMotion": 1, "highContrast": true, "audioBufferFrames": 300,
        "calibrationMs": -900, "ads": "skip"})");
    const GameSettings defaults;
    EXPECT_EQ(edited.volumes.notes, defaults.volumes.notes);
    EXPECT_FLOAT_EQ(edited.volumes.effects, 0.3f);
    EXPECT_EQ(edited.volumes.music, defaults.volumes.music);
    EXPECT_EQ(edited.fullscreen, defaults.fullscreen);
    EXPECT_FALSE(edited.vsync);
    EXPECT_EQ(edited.frameCap, defaults.frameCap);
    EXPECT_FLOAT_EQ(edited.uiScale, 1.1f);
    EXPECT_EQ(edited.reducedMotion, defaults.reducedMotion);
    EXPECT_TRUE(edited.highContrast);
    EXPECT_EQ(edited.audioBufferFrames, defaults.audioBufferFrames);
    EXPECT_EQ(edited.calibrationMs, defaults.calibrationMs);
    EXPECT_EQ(edited.ads, HouseAdBehaviour::Skip);
    for (const char* key : {"\"volumes.notes\"", "\"volumes.music\"", "\"fullscreen\"", "\"frameCap\"",
                            "\"reducedMotion\"", "\"audioBufferFrames\"", "\"calibrationMs\""})
        EXPECT_EQ(log.count(key), 1u) << key;
    EXPECT_EQ(log.lines().size(), 7u);
}

TEST(GameSettingsTest, LaneKeysThatCollideOrDoSomethingElseAreRefusedForTheDefaults) {
    const struct {
        const char* keys;
        const char* warning;
    } cases[] = {
        {R"(["D", "D", "J", "K"])", "the key D is given to two lanes"},
        {R"(["A", "S", "D", "A"])", "the key A is given to two lanes"},
        {R"(["F", "Nope", "J", "K"])", "the key F is given to two lanes"},  // lane 2 falls back to F
        {R"(["Escape", "F", "J", "K"])", "lane 1 key Escape is the back key"},
        {R"(["D", "F", "P", "K"])", "lane 3 key P is the pause key"},
        {R"(["D", "F", "J", "F11"])", "lane 4 key F11 is the fullscreen key"},
        {R"(["Space", "F", "J", "K"])", "lane 1 key Space is a key that presses the focused control"},
        {R"(["D", "F", "J", "Return"])", "lane 4 key Return is a key that presses the focused control"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        engine::LogCapture log;
        const GameSettings read = GameSettings::parse(std::string(R"({"laneKeys": )") + c.keys + "}");
        EXPECT_EQ(read.laneKeys, GameSettings().laneKeys);
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, c.warning));
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "the lanes keep D, F, J, K"));
    }
}

TEST(GameSettingsTest, AFileLargerThanAnySettingsFileIsNotReadAndNotReplaced) {
    testsupport::TestEngine test;
    const std::string settings = R"({"laneKeys": ["A", "S", "K", "L"], "ads": "skip"})";
    for (const std::size_t size : {GameSettings::kMaxFileBytes, GameSettings::kMaxFileBytes + 1}) {
        SCOPED_TRACE(size);
        const std::string text = settings + std::string(size - settings.size(), ' ');
        test.writeData(GameSettings::kFileName, text);
        engine::LogCapture log;
        const GameSettings read = GameSettings::load();
        const bool fits = size <= GameSettings::kMaxFileBytes;
        EXPECT_EQ(read.ads, fits ? HouseAdBehaviour::Skip : HouseAdBehaviour::Fill);
        EXPECT_EQ(read.laneKeys[0], fits ? engine::Key::A : engine::Key::D);
        EXPECT_EQ(log.contains(engine::LogLevel::Warning, "settings.json is larger than 256 KB"), !fits);
        EXPECT_EQ(std::filesystem::file_size(test.dataFolder() / GameSettings::kFileName), size);
    }
}

// A save over a hand-edited file: its extras and the bad values the player left alone stay as
// written, only the settings changed in the game are replaced, and saving again changes nothing.
TEST(GameSettingsTest, ASaveReplacesOnlyTheChangedSettingsAndKeepsTheRestAsWritten) {
    testsupport::TestEngine test;
    test.writeData(GameSettings::kFileName, R"({"myNote": "left by hand", "zeta": [3, 1],
        "backend": {"url": "", "extra": {"deep": true}}, "frameCap": "fast", "uiScale": 2.5,
        "volumes": {"notes": 0.333, "balance": 0.2, "music": 7}, "laneKeys": ["d", "F", "J", "K"]})");
    const auto read = [&] {
        std::ifstream in(test.dataFolder() / GameSettings::kFileName);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    GameSettings settings = GameSettings::load();
    settings.volumes.effects = 0.5f;
    settings.uiScale = 1.2f;
    engine::LogCapture log;
    ASSERT_TRUE(settings.save());
    EXPECT_TRUE(log.lines().empty()) << "the file's bad keys were told when it was loaded";
    const std::string first = read();
    nlohmann::json saved = nlohmann::json::parse(first);
    EXPECT_EQ(saved["myNote"], "left by hand");
    EXPECT_EQ(saved["zeta"], nlohmann::json({3, 1}));
    EXPECT_EQ(saved["backend"], nlohmann::json::parse(R"({"url": "", "extra": {"deep": true}})"));
    EXPECT_EQ(saved["frameCap"], "fast") << "a bad value the player did not change stays";
    EXPECT_EQ(saved["volumes"], nlohmann::json::parse(R"({"notes": 0.333, "balance": 0.2, "music": 7, "effects": 0.5})"));
    EXPECT_EQ(saved["uiScale"], 1.2) << "a bad value the player changed is replaced";
    EXPECT_EQ(saved["laneKeys"], nlohmann::json({"d", "F", "J", "K"}));
    EXPECT_EQ(saved["vsync"], true) << "a setting the file lacked is written";

    ASSERT_TRUE(settings.save());
    EXPECT_EQ(read(), first) << "the same settings save the same text";

    // Changed away and back again: the back is a change too.
    settings.frameCap = 120;
    ASSERT_TRUE(settings.save());
    EXPECT_EQ(nlohmann::json::parse(read())["frameCap"], 120);
    settings.frameCap = GameSettings().frameCap;
    ASSERT_TRUE(settings.save());
    EXPECT_EQ(nlohmann::json::parse(read())["frameCap"], GameSettings().frameCap);
    EXPECT_EQ(GameSettings::parse(read()).uiScale, 1.2f);
    EXPECT_EQ(GameSettings().mergedInto("not json"), GameSettings().toJson());
}

}  // namespace
