// Every button of every screen plays the next chord of the button melody once per press, with
// no screen wiring it, and nothing once the hook is off or the game audio is gone; a button
// with its own click sound plays that through the sound manager instead.
#include "screens/button_press_melody.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "framework/button_click_sound.h"
#include "framework/sound_manager.h"
#include "gameplay/button_melody.h"
#include "gameplay/game_audio.h"
#include "gameplay/game_controller.h"
#include "tests/engine/ui_test_support.h"
#include "tests/gameplay/game_audio_test_support.h"

namespace {

using gameaudiotest::HeardNote;

class ButtonPressMelodyTest : public uitest::UiTest {
protected:
    ButtonPressMelodyTest() {
        test.writeContent("bg_music_data.json", R"({"notes": [
            [{"note_id": 60, "length": 300}],
            [{"note_id": 64, "length": 300}, {"note_id": 67, "length": 300}],
            [{"note_id": 72, "length": 600}]
        ]})");
        controller = scene.createObject("GameController").addComponent<tonkerel::GameController>();
        controller->addObserver(&recorder);
        auto* melody = scene.createObject("ButtonMelody").addComponent<tonkerel::ButtonMelody>();
        melody->setController(controller);
        audio = scene.createObject("GameAudio").addComponent<tonkerel::GameAudio>();
        audio->setMelody(melody);
        play = button("Play", canvasObject, {0, 0, 100, 100}, &plays);
        close = button("Close", canvasObject, {200, 0, 100, 100}, &closes);
        tonkerel::ButtonPressMelody::install();
        frame();
        recorder.take();
    }
    ~ButtonPressMelodyTest() override {
        tonkerel::ButtonPressMelody::uninstall();
        controller->removeObserver(&recorder);
    }
    std::vector<int> keysHeard() {
        std::vector<int> keys;
        for (const HeardNote& note : recorder.take())
            keys.push_back(note.noteId);
        return keys;
    }

    gameaudiotest::NoteRecorder recorder;
    tonkerel::GameController* controller = nullptr;
    tonkerel::GameAudio* audio = nullptr;
    int plays = 0;
    int closes = 0;
    engine::Button* play = nullptr;
    engine::Button* close = nullptr;
};

TEST_F(ButtonPressMelodyTest, EachPressOfAnyButtonPlaysTheNextChordOnce) {
    tap({50, 50});
    EXPECT_EQ(keysHeard(), (std::vector<int>{60}));
    tap({250, 50});
    EXPECT_EQ(keysHeard(), (std::vector<int>{64, 67}));
    play->click();
    EXPECT_EQ(keysHeard(), (std::vector<int>{72}));
    close->click();
    EXPECT_EQ(keysHeard(), (std::vector<int>{60})) << "the tune starts over";
    EXPECT_EQ(plays, 2);
    EXPECT_EQ(closes, 2);

    close->setInteractable(false);
    close->click();
    EXPECT_TRUE(keysHeard().empty()) << "a button that cannot be used plays nothing";
}

TEST_F(ButtonPressMelodyTest, NothingPlaysOnceUninstalledOrWithoutGameAudio) {
    tonkerel::ButtonPressMelody::uninstall();
    play->click();
    EXPECT_TRUE(keysHeard().empty());

    tonkerel::ButtonPressMelody::install();
    scene.destroy(audio->gameObject());
    frame();
    play->click();
    EXPECT_TRUE(keysHeard().empty());
    EXPECT_EQ(plays, 2) << "the buttons still work";
}

TEST_F(ButtonPressMelodyTest, AButtonWithItsOwnClickSoundPlaysItInsteadOfAChord) {
    test.writeContent("Audio/se_bt_ok.wav", gameaudiotest::constantWav(0.25f));
    tonkerel::SoundManager::resetClassState();
    tonkerel::ButtonClickSound::attach(*close, tonkerel::ButtonClickSound::Kind::Ok);
    close->click();
    EXPECT_TRUE(keysHeard().empty());
    tonkerel::SoundManager* sounds = tonkerel::SoundManager::Instance();
    ASSERT_EQ(sounds->effectPlayers().size(), 1u);
    EXPECT_TRUE(sounds->effectPlayers()[0]->isPlaying());
    EXPECT_EQ(sounds->effectPlayers()[0]->clip()->name(), "Audio/se_bt_ok");
    EXPECT_EQ(closes, 1);

    play->click();
    EXPECT_EQ(keysHeard(), (std::vector<int>{60})) << "the other buttons keep the melody";
    tonkerel::SoundManager::resetClassState();
}

}  // namespace
