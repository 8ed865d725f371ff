#include "gameplay/button_melody.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "gameplay/game_controller.h"
#include "gameplay/note_player.h"
#include "tests/gameplay/game_audio_test_support.h"
#include "tests/support/test_engine.h"

namespace {

using gameaudiotest::HeardNote;
using tonkerel::ButtonMelody;
using tonkerel::GameController;

constexpr float kVolume = tonkerel::NotePlayer::kSongVolume;

// A controller with no play field around it (no piano clips either: notes still reach the
// listeners) and a melody wired to it; `melody` is written to the content first when given.
struct MelodyScene {
    explicit MelodyScene(std::optional<std::string> melodyText) {
        if (melodyText) test.writeContent("bg_music_data.json", *melodyText);
        controller = test.scene().createObject("GameController").addComponent<GameController>();
        controller->addObserver(&recorder);
        melody = test.scene().createObject("ButtonMelody").addComponent<ButtonMelody>();
        melody->setController(controller);
        test.frame();
        recorder.take();
    }
    ~MelodyScene() { controller->removeObserver(&recorder); }

    std::vector<HeardNote> press() {
        melody->playNextNote();
        return recorder.take();
    }

    testsupport::TestEngine test;
    gameaudiotest::NoteRecorder recorder;
    GameController* controller = nullptr;
    ButtonMelody* melody = nullptr;
};

TEST(ButtonMelody, PressesPlayEachChordInTurnAndLoopBackToTheFirst) {
    MelodyScene scene(R"({"notes": [
        [{"note_id": 67, "length": 400}, {"note_id": 64, "length": 200.5}],
        [{"note_id": 60, "length": 300}],
        [{"note_id": 72, "length": 100}, {"note_id": 76, "length": 100}, {"note_id": 79, "length": 100}]
    ]})");
    ASSERT_EQ(scene.melody->chordCount(), 3u);
    EXPECT_EQ(scene.melody->position, 0);

    const std::vector<std::vector<HeardNote>> tune{
        {{67, 400.0f, kVolume}, {64, 200.5f, kVolume}},
        {{60, 300.0f, kVolume}},
        {{72, 100.0f, kVolume}, {76, 100.0f, kVolume}, {79, 100.0f, kVolume}},
    };
    // Two and a bit rounds: press n + 1 plays what press 1 did.
    for (int press = 0; press < 7; ++press) {
        SCOPED_TRACE("press " + std::to_string(press + 1));
        EXPECT_EQ(scene.press(), tune[static_cast<std::size_t>(press % 3)]);
        EXPECT_EQ(scene.melody->position, press % 3 + 1);
    }
}

TEST(ButtonMelody, PositionOutsideTheTuneStartsItOver) {
    MelodyScene scene(
        R"({"notes": [[{"note_id": 60, "length": 1}], [{"note_id": 62, "length": 1}]]})");
    for (int outside : {-1, 2, 1000}) {
        scene.melody->position = outside;
        const auto chord = scene.melody->getNextNotes();
        ASSERT_EQ(chord.size(), 1u);
        EXPECT_EQ(chord[0].noteId, 60) << "position " << outside;
        EXPECT_EQ(scene.melody->position, 1);
    }
}

TEST(ButtonMelody, MissingOrBrokenMelodyLogsOneErrorAndPressesPlayNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> text;
    };
    const std::vector<Case> cases{
        {"missing", std::nullopt},
        {"not JSON", R"({"notes": [[{"note_id": 60, )"},
        {"not an object", R"([[{"note_id": 60, "length": 100}]])"},
        {"no notes", R"({"chords": []})"},
        {"notes not an array", R"({"notes": {"note_id": 60}})"},
        {"no chords", R"({"notes": []})"},
        {"no chord is an array", R"({"notes": [1, "two", {"note_id": 60, "length": 1}]})"},
        {"too deep", std::string(300, '[') + std::string(300, ']')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        MelodyScene scene(c.text);
        int errors = 0;
        for (const engine::LogLine& line : log.lines()) {
            if (line.level == engine::LogLevel::Error &&
                line.text.find("Button melody") != std::string::npos) {
                ++errors;
            }
        }
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(scene.melody->chordCount(), 0u);
        for (int press = 0; press < 3; ++press)
            EXPECT_TRUE(scene.press().empty());
        EXPECT_TRUE(scene.melody->getNextNotes().empty());
    }
}

TEST(ButtonMelody, SkipsChordsThatAreNotArraysAndNotesThatAreNotNotes) {
    engine::LogCapture log;
    MelodyScene scene(R"({"notes": [
        5,
        [{"note_id": 60, "length": 100}, 7, {"note_id": "61", "length": 1}, {"note_id": 62},
         {"note_id": 63, "length": -1}, {"note_id": 64.5, "length": 1}, {"note_id": 200, "length": 1},
         {"length": 1}],
        "chord",
        [],
        [{"note_id": 21, "length": 50.5}]
    ]})");
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "skipped 2 chords"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "7 notes"));
    // The empty chord is kept: it is a rest in the tune.
    ASSERT_EQ(scene.melody->chordCount(), 3u);
    EXPECT_EQ(scene.press(), (std::vector<HeardNote>{{60, 100.0f, kVolume}}));
    EXPECT_TRUE(scene.press().empty());
    EXPECT_EQ(scene.press(), (std::vector<HeardNote>{{21, 50.5f, kVolume}}));
    EXPECT_EQ(scene.press(), (std::vector<HeardNote>{{60, 100.0f, kVolume}}));
}

TEST(ButtonMelody, PressesAfterItsControllerIsGoneLogOnceAndPlayNothing) {
    testsupport::TestEngine test;
    test.writeContent("bg_music_data.json", R"({"notes": [[{"note_id": 60, "length": 100}]]})");
    auto* controller = test.scene().createObject("GameController").addComponent<GameController>();
    auto* melody = test.scene().createObject("ButtonMelody").addComponent<ButtonMelody>();
    melody->setController(controller);
    test.frame();
    test.scene().destroy(controller->gameObject());
    test.frame();

    engine::LogCapture log;
    melody->playNextNote();
    melody->playNextNote();
    EXPECT_EQ(log.count("no game controller"), 1u);
}

}  // namespace
