#include <gtest/gtest.h>

#include <vector>

#include "app/play_field.h"
#include "engine/core/scene.h"
#include "gameplay/button_melody.h"
#include "gameplay/game_audio.h"
#include "tests/gameplay/game_audio_test_support.h"
#include "tests/support/test_engine.h"

namespace {

// The laid-out scene carries the game's audio, and a button press in it reaches the play's
// piano players through the melody.
TEST(GameAudioPlayField, ButtonPressesPlayTheMelodyThroughTheController) {
    testsupport::TestEngine test;
    test.writeContent("bg_music_data.json", R"({"notes": [[{"note_id": 60, "length": 250}],
                                                           [{"note_id": 64, "length": 250}]]})");
    tonkerel::PlayField field = tonkerel::PlayField::build(test.scene());
    ASSERT_NE(field.audio, nullptr);
    ASSERT_NE(field.melody, nullptr);
    EXPECT_EQ(test.scene().find("GameAudio"), &field.audio->gameObject());
    EXPECT_EQ(test.scene().find("ButtonMelody"), &field.melody->gameObject());
    gameaudiotest::NoteRecorder recorder;
    field.controller->addObserver(&recorder);
    test.frame();
    EXPECT_EQ(tonkerel::GameAudio::instance(), field.audio);

    std::vector<int> heard;
    for (int press = 0; press < 3; ++press) {
        field.audio->playButtonClick();
        for (const gameaudiotest::HeardNote& note : recorder.take())
            heard.push_back(note.noteId);
    }
    EXPECT_EQ(heard, (std::vector<int>{60, 64, 60}));
    field.controller->removeObserver(&recorder);
}

}  // namespace
