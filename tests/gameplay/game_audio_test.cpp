/*
 * Checks which sounds the game audio makes by listening to the mix itself. Constant-level clips
 * are written to a temporary content folder, each effect at its own level, so one settled value
 * tells which clip sounded and a sum tells which ones overlapped. A scene helper writes the clips,
 * builds the engine, hands over the stored switches and runs the first frame; a test then calls a
 * play method, runs another frame and reads the level. Piano notes are also caught by an observer
 * on the controller.
 */
#include "gameplay/game_audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/offline_audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "gameplay/button_melody.h"
#include "gameplay/game_controller.h"
#include "gameplay/note_player.h"
#include "tests/gameplay/game_audio_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using tonkerel::GameAudio;

// The path has neither content root nor extension; the scene adds both when it writes the file.
// The level is the sample value held through the whole clip.
struct ClipFile {
    std::string path;
    float level;
};

// Every effect clip at its own level, so the mix tells which one sounded.
float comboLevel(int index) {
    // Index 0 gives 0.01 and index 12 gives 0.13, one step below the first star's 0.14, so the two
    // ranges don't meet.
    return 0.01f * static_cast<float>(index + 1);
}
float starLevel(int k) {
    return 0.13f + 0.01f * static_cast<float>(k);
}
// The single clips go on in steps of 0.01 after star 3's 0.16. A new clip needs a level that is
// still free, or a test could take one sound for another.
constexpr float kBallLevel = 0.17f;
constexpr float kGameOverLevel = 0.18f;
constexpr float kNewSongLevel = 0.19f;
constexpr float kPianoLevel = 0.3f;

std::vector<ClipFile> allEffectClips() {
    std::vector<ClipFile> clips;
    for (int i = 0; i < GameAudio::kComboClipCount; ++i) {
        // File names count from 1 while levels count from index 0: combo_1 holds comboLevel(0),
        // 0.01.
        clips.push_back({"Audio/combo_" + std::to_string(i + 1), comboLevel(i)});
    }
    for (int k = 1; k <= GameAudio::kStarClipCount; ++k) {
        clips.push_back({"Audio/star_" + std::to_string(k), starLevel(k)});
    }
    clips.push_back({"Audio/ball", kBallLevel});
    clips.push_back({"Audio/game_over", kGameOverLevel});
    clips.push_back({"Audio/new_song", kNewSongLevel});
    return clips;
}

// A GameAudio in a scene whose sound is mixed into memory and kept, so a test reads what came
// out. With a melody, a bare controller (one piano clip, key 67) and a ButtonMelody are added.
class AudioScene {
public:
    struct Options {
        std::vector<ClipFile> clips = allEffectClips();
        // Written as bytes that are no WAV file.
        std::vector<std::string> unreadable;
        bool withMelody = false;
        bool storedMusic = true;
        bool storedSound = true;
    };

    explicit AudioScene(Options options) {
        for (const ClipFile& clip : options.clips) {
            dir_.write("content/" + clip.path + ".wav", gameaudiotest::constantWav(clip.level));
        }
        for (const std::string& path : options.unreadable) {
            dir_.write("content/" + path + ".wav", "RIFF, but not really");
        }
        engine::EngineOptions engineOptions;
        engineOptions.dataFolder = dir_.path() / "data";
        engineOptions.contentRoots = {dir_.path() / "content"};
        engineOptions.keepAudio = true;
        engine_ = std::make_unique<engine::Engine>(engineOptions);

        engine::Scene& scene = engine_->scene();
        audio = scene.createObject("GameAudio").addComponent<GameAudio>();
        audio->setStoredMusicSetting(options.storedMusic);
        audio->setStoredSoundSetting(options.storedSound);
        if (options.withMelody) addMelody();
        // The components start in this frame, so the files, the stored switches and the melody
        // have to be in place before it.
        frame();
    }
    ~AudioScene() {
        // The body runs before any member is destroyed, so the engine still holds the controller
        // and the recorder can be taken off it.
        if (controller) controller->removeObserver(&recorder);
    }

    void frame() { engine_->runFrame(1.0f / 60.0f); }
    float level() const { return gameaudiotest::settledLevel(*engine_); }
    engine::Engine& engine() { return *engine_; }

    GameAudio* audio = nullptr;
    tonkerel::GameController* controller = nullptr;
    gameaudiotest::NoteRecorder recorder;

private:
    void addMelody() {
        // One clip and a single note in the data leave a button press just one outcome: key 67 for
        // 400 ms.
        dir_.write("content/Audio/piano_67.wav", gameaudiotest::constantWav(kPianoLevel));
        dir_.write("content/bg_music_data.json",
                   R"({"notes": [[{"note_id": 67, "length": 400}]]})");
        engine::Scene& scene = engine_->scene();
        controller = scene.createObject("GameController").addComponent<tonkerel::GameController>();
        controller->addObserver(&recorder);
        auto* melody = scene.createObject("ButtonMelody").addComponent<tonkerel::ButtonMelody>();
        melody->setController(controller);
        audio->setMelody(melody);
    }

    // Declared before engine_ and so destroyed after it: the folder outlives the engine that reads
    // from it.
    testsupport::TempDir dir_;
    std::unique_ptr<engine::Engine> engine_;
};

// A fifth of the 0.01 between neighbouring effect levels, so a wrong clip can't pass for the
// expected one.
constexpr float kLevelTolerance = 0.002f;

TEST(GameAudio, ComboClipIndexFollowsTheCountBands) {
    struct Case {
        int count;
        int index;
    };
    // Counts 1 to 5 map to index count - 1; then bands start at 6, 10, 15, 20, 30, 40, 50 and 70.
    // Both ends of the closed bands are listed, since a slip in a comparison shows there: 9 gives
    // 5 and 10 gives 6. Zero and negative counts share index 5 with 6 to 9.
    const Case cases[] = {
        {INT_MIN, 5}, {-1, 5}, {0, 5},   {1, 0},   {2, 1},   {3, 2},   {4, 3},   {5, 4},
        {6, 5},       {9, 5},  {10, 6},  {14, 6},  {15, 7},  {19, 7},  {20, 8},  {29, 8},
        {30, 9},      {39, 9}, {40, 10}, {49, 10}, {50, 11}, {69, 11}, {70, 12}, {INT_MAX, 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameAudio::comboClipIndex(c.count), c.index) << "count " << c.count;
    }
}

TEST(GameAudio, EachEffectPlaysItsOwnClipOnTheEffectsPlayer) {
    struct Case {
        const char* name;
        std::function<void(GameAudio&)> play;
        float level;
    };
    const std::vector<Case> cases{
        {"new song", [](GameAudio& a) { a.playNewSong(); }, kNewSongLevel},
        {"new ball", [](GameAudio& a) { a.playNewBallAdded(); }, kBallLevel},
        {"game over", [](GameAudio& a) { a.playGameOver(); }, kGameOverLevel},
        {"star 1", [](GameAudio& a) { a.playStarResult(1); }, starLevel(1)},
        {"star 3", [](GameAudio& a) { a.playStarResult(3); }, starLevel(3)},
        {"count 1", [](GameAudio& a) { a.playBoxTriggerSound(1); }, comboLevel(0)},
        {"count 5", [](GameAudio& a) { a.playBoxTriggerSound(5); }, comboLevel(4)},
        {"count 6", [](GameAudio& a) { a.playBoxTriggerSound(6); }, comboLevel(5)},
        {"count 0", [](GameAudio& a) { a.playBoxTriggerSound(0); }, comboLevel(5)},
        {"count 70", [](GameAudio& a) { a.playBoxTriggerSound(70); }, comboLevel(12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A clip lasts a second, far longer than the frames run here, so a scene shared between
        // cases would add the previous clip to the next level.
        AudioScene scene({});
        EXPECT_EQ(scene.level(), 0.0f);
        c.play(*scene.audio);
        scene.frame();
        EXPECT_NEAR(scene.level(), c.level, kLevelTolerance);
    }
}

TEST(GameAudio, EffectsOverlapInsteadOfCuttingEachOther) {
    AudioScene scene({});
    scene.audio->playNewSong();
    scene.frame();
    scene.audio->playGameOver();
    scene.audio->playBoxTriggerSound(3);
    scene.frame();
    // 0.19 + 0.18 + 0.03 = 0.40. The new song began a frame earlier, so it would be missing from
    // the sum if a later play replaced it.
    EXPECT_NEAR(scene.level(), kNewSongLevel + kGameOverLevel + comboLevel(2), kLevelTolerance);
}

TEST(GameAudio, SoundOffSilencesEffectsWhileTheButtonMelodyStillSounds) {
    AudioScene::Options options;
    options.withMelody = true;
    AudioScene scene(options);
    scene.audio->setSound(false);
    EXPECT_EQ(scene.audio->effectsPlayer()->volume(), 0.0f);
    EXPECT_EQ(scene.audio->musicPlayer()->volume(), 1.0f);
    scene.audio->playGameOver();
    scene.audio->playStarResult(2);
    scene.frame();
    EXPECT_EQ(scene.level(), 0.0f);

    // The press goes to the piano players, which the sound switch does not reach.
    scene.audio->playButtonClick();
    scene.frame();
    // take() returns what was heard since the scene was built, so this single entry also shows
    // that the two effects sent no notes.
    EXPECT_EQ(
        scene.recorder.take(),
        (std::vector<gameaudiotest::HeardNote>{{67, 400.0f, tonkerel::NotePlayer::kSongVolume}}));
    EXPECT_NEAR(scene.level(), kPianoLevel * tonkerel::NotePlayer::kSongVolume, kLevelTolerance);

    scene.audio->setSound(true);
    EXPECT_EQ(scene.audio->effectsPlayer()->volume(), 1.0f);
}

TEST(GameAudio, StoredSwitchesAreAppliedAtStartEachToItsOwnPlayer) {
    struct Case {
        bool music;
        bool sound;
    };
    for (const Case c :
         {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE("music " + std::to_string(c.music) + ", sound " + std::to_string(c.sound));
        AudioScene::Options options;
        options.storedMusic = c.music;
        options.storedSound = c.sound;
        AudioScene scene(options);
        // With music off and sound on, for example, the players must stand at 0 and 1; swapped
        // switches would give 1 and 0.
        EXPECT_EQ(scene.audio->musicPlayer()->volume(), c.music ? 1.0f : 0.0f);
        EXPECT_EQ(scene.audio->effectsPlayer()->volume(), c.sound ? 1.0f : 0.0f);
        EXPECT_EQ(scene.audio->musicPlayer()->group(), engine::MixerGroup::Music);
        EXPECT_EQ(scene.audio->effectsPlayer()->group(), engine::MixerGroup::Effects);
    }
}

TEST(GameAudio, MissingClipsAreNamedInOneErrorAndStaySilent) {
    AudioScene::Options options;
    // The clips fail in two ways: ball and star_2 have no file, while combo_4 gets one whose bytes
    // aren't a WAV.
    std::erase_if(options.clips, [](const ClipFile& clip) {
        return clip.path == "Audio/ball" || clip.path == "Audio/star_2" ||
               clip.path == "Audio/combo_4";
    });
    // Opened before the scene, because the error is logged during the frame its constructor runs.
    engine::LogCapture log;
    options.unreadable = {"Audio/combo_4"};
    AudioScene scene(options);
    std::vector<std::string> errors;
    for (const engine::LogLine& line : log.lines()) {
        if (line.level == engine::LogLevel::Error &&
            line.text.find("Game audio") != std::string::npos) {
            errors.push_back(line.text);
        }
    }
    ASSERT_EQ(errors.size(), 1u);
    for (const char* named : {"Audio/ball", "Audio/star_2", "Audio/combo_4"}) {
        EXPECT_NE(errors[0].find(named), std::string::npos) << errors[0];
    }
    EXPECT_EQ(errors[0].find("Audio/star_1"), std::string::npos) << errors[0];

    // Drops the start-up error so that the empty log below speaks for the plays alone. Count 4 is
    // index 3, the combo_4 file.
    engine::Log::clearCapture();
    scene.audio->playNewBallAdded();
    scene.audio->playStarResult(2);
    scene.audio->playBoxTriggerSound(4);
    scene.frame();
    EXPECT_EQ(scene.level(), 0.0f);
    EXPECT_TRUE(log.lines().empty()) << "a missing clip is reported once, at start";

    scene.audio->playStarResult(3);
    scene.frame();
    EXPECT_NEAR(scene.level(), starLevel(3), kLevelTolerance);
}

TEST(GameAudio, StarCountsOutsideOneToThreeAreLoggedAndIgnored) {
    AudioScene scene({});
    engine::LogCapture log;
    for (int k : {0, 4, -1}) {
        scene.audio->playStarResult(k);
        EXPECT_TRUE(
            log.contains(engine::LogLevel::Warning, "No star sound for " + std::to_string(k)));
    }
    scene.frame();
    EXPECT_EQ(scene.level(), 0.0f);
}

TEST(GameAudio, GameMusicStopsTheMusicPlayerAndMenuMusicLeavesItAlone) {
    AudioScene scene({});
    engine::AudioSource& music = *scene.audio->musicPlayer();
    // 48000 mono samples at 48 kHz last one second, and three frames take 0.05 s, so the tune
    // can't end by itself before the check.
    music.setClip(
        engine::AudioClip::fromSamples(std::vector<float>(48000, 0.1f), 1, 48000, "tune"));
    music.play();
    scene.frame();
    scene.audio->playMenuMusic();
    scene.frame();
    EXPECT_TRUE(music.isPlaying());
    scene.audio->playGameMusic();
    scene.frame();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(music.volume(), 1.0f) << "stopping is not the music switch";
}

TEST(GameAudio, InstanceIsTheLiveOneAndClearsWhenItGoes) {
    AudioScene scene({});
    EXPECT_EQ(GameAudio::instance(), scene.audio);
    scene.engine().scene().destroy(scene.audio->gameObject());
    // The object is gone after this frame, so scene.audio must not be used from here on.
    scene.frame();
    EXPECT_EQ(GameAudio::instance(), nullptr);
}

}  // namespace
