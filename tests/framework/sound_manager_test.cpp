// The sound manager: its volumes and loop flag under its own preference keys, effect players
// that grow to their limit and are then reused oldest first, the music fade between tracks
// (in unscaled time), and the looped range of a track.
#include "framework/sound_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/preferences.h"
#include "framework/sound_manager_keys.h"
#include "tests/support/test_engine.h"

namespace {

using tonkerel::SoundManager;
using Keys = tonkerel::SoundManagerKeys;

// Steps are as short as a 60 Hz frame, which keeps the fade and loop checks within about 0.017 s
// of the time they name.
constexpr float kStep = 1.0f / 60.0f;

// Makes a mono clip of constant level whose length is what the tests rely on: 0.1 s at 8000
// samples a second gives 800 samples.
std::string wav(float seconds) {
    constexpr int kRate = 8000;
    const std::vector<float> samples(static_cast<std::size_t>(seconds * kRate), 0.25f);
    const auto bytes = engine::AudioClip::encodeWav(samples.data(), samples.size(), 1, kRate);
    return std::string(bytes.begin(), bytes.end());
}

class SoundManagerTest : public ::testing::Test {
protected:
    // The class state is cleared here and again in the destructor, so no other test meets a
    // manager from this one. Two effects share the name se_bt in different folders to show that
    // the folder counts, and the 3 s tracks outlast the fades and the looped range.
    SoundManagerTest() {
        SoundManager::resetClassState();
        test.writeContent("Audio/se_bt.wav", wav(0.1f));
        test.writeContent("Sfx/se_bt.wav", wav(0.1f));
        test.writeContent("Audio/track_a.wav", wav(3.0f));
        test.writeContent("Audio/track_b.wav", wav(3.0f));
    }
    ~SoundManagerTest() override { SoundManager::resetClassState(); }

    // Made on first use and then kept. The pointer is not renewed if a test destroys the manager,
    // so such a test must go on with the pointer it gets from Instance().
    SoundManager& manager() {
        if (!made_) made_ = SoundManager::Instance();
        return *made_;
    }
    void runFor(float seconds) {
        // The small margin stops rounding in the running sum from adding a frame: 0.1 s is meant
        // to be six steps, even if the sum ends a little under 0.1.
        for (float t = 0.0f; t < seconds - 1e-4f; t += kStep)
            test.frame(kStep);
    }
    // What another process would read from the same file.
    float stored(const char* key) {
        // A second Preferences object reads the file itself, so a change held only in the
        // manager's memory would not be seen. A key that was never written reads as -1, which no
        // volume can be.
        auto other = engine::Preferences::open(test.engine().preferences().file());
        return other->getFloat(key, -1.0f);
    }
    float musicVolume() { return manager().musicPlayer()->volume(); }

    testsupport::TestEngine test;
    engine::LogCapture log;

private:
    SoundManager* made_ = nullptr;
};

TEST_F(SoundManagerTest, EmptyPreferencesReadAsDefaultsAndStoredVolumesApplyAtStart) {
    EXPECT_FLOAT_EQ(manager().musicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(manager().sfxVolume(), 0.5f);
    EXPECT_FLOAT_EQ(manager().voiceVolume(), 0.5f);
    EXPECT_TRUE(manager().bgmISLOOP());
    EXPECT_FLOAT_EQ(manager().AllSoundValue(), 1.0f);
    EXPECT_TRUE(manager().gameObject().isPersistent());

    // A later launch: the stored values reach the players as the manager starts.
    test.engine().preferences().setFloat(Keys::kMusicVolumeKey, 0.2f);
    test.engine().preferences().setFloat(Keys::kSfxVolumeKey, 0.7f);
    // The old manager has to be gone and the class state cleared before Instance() is called, so
    // that a new manager starts and reads the two values set above. From here on manager() would
    // return the destroyed one.
    test.scene().destroyImmediate(manager().gameObject());
    SoundManager::resetClassState();
    SoundManager* again = SoundManager::Instance();
    EXPECT_FLOAT_EQ(again->musicPlayer()->volume(), 0.2f);
    again->PlaySFX("se_bt", "");
    // The first effect creates the first player, which must take the stored 0.7 and not the
    // default 0.5.
    EXPECT_FLOAT_EQ(again->effectPlayers()[0]->volume(), 0.7f);
}

TEST_F(SoundManagerTest, EachChangeIsStoredAtOnceUnderItsOwnKey) {
    // One change and the three volumes expected in the file after it.
    struct Case {
        const char* what;
        void (*change)(SoundManager&);
        float music, sfx, voice;
    };
    // The rows build on each other, so their order matters. Switching music on sets 0.5 whatever
    // it was before, while effects go to 1.0. Unmuting brings back the 0.4 that the master row set
    // before the mute, and a master of 7 is cut to 1.
    const std::vector<Case> cases{
        {"music volume", [](SoundManager& m) { m.ChangeBGMusicVolume(0.3f); }, 0.3f, 0.5f, 0.5f},
        {"effect volume", [](SoundManager& m) { m.ChangeSFXVolume(0.9f); }, 0.3f, 0.9f, 0.5f},
        {"voice volume", [](SoundManager& m) { m.ChangeVoiceVolume(0.1f); }, 0.3f, 0.9f, 0.1f},
        {"music on", [](SoundManager& m) { m.MusicOn(true); }, 0.5f, 0.9f, 0.1f},
        {"effects on", [](SoundManager& m) { m.EffectOn(true); }, 0.5f, 1.0f, 0.1f},
        {"effects off", [](SoundManager& m) { m.EffectOn(false); }, 0.5f, 0.0f, 0.1f},
        {"master", [](SoundManager& m) { m.ChangeMasterVolume(0.4f); }, 0.4f, 0.4f, 0.4f},
        {"mute", [](SoundManager& m) { m.Mute(true); }, 0.0f, 0.0f, 0.0f},
        {"unmute", [](SoundManager& m) { m.Mute(false); }, 0.4f, 0.4f, 0.4f},
        {"out of range", [](SoundManager& m) { m.ChangeMasterVolume(7.0f); }, 1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        c.change(manager());
        EXPECT_FLOAT_EQ(stored(Keys::kMusicVolumeKey), c.music) << c.what;
        EXPECT_FLOAT_EQ(stored(Keys::kSfxVolumeKey), c.sfx) << c.what;
        EXPECT_FLOAT_EQ(stored(Keys::kVoiceVolumeKey), c.voice) << c.what;
        EXPECT_FLOAT_EQ(musicVolume(), c.music) << c.what;
        // Mute means that music and effects are both at zero; voice does not count. The row that
        // turns effects off has music at 0.5, so it is not muted.
        EXPECT_EQ(manager().IsMute(), c.music == 0.0f && c.sfx == 0.0f) << c.what;
    }

    manager().SetBGMLoop(false);
    EXPECT_FLOAT_EQ(stored(Keys::kLoopKey), 0.0f);
    EXPECT_FALSE(manager().musicPlayer()->loop());
    // Written past the manager, so the next check also shows that the flag is read from the
    // preferences at each call.
    test.engine().preferences().setFloat(Keys::kLoopKey, 0.5f);
    EXPECT_FALSE(manager().bgmISLOOP()) << "only exactly 1 loops";
    manager().setAllSoundValue(0.25f);
    EXPECT_FLOAT_EQ(stored(Keys::kAllSoundKey), 0.25f);
    EXPECT_FLOAT_EQ(stored("SOUND"), -1.0f) << "the player's sound switch is not touched";
}

TEST_F(SoundManagerTest, EffectPlayersGrowToSixThenTheOldestIsCutAndReused) {
    for (int i = 0; i < 7; ++i)
        manager().PlaySFX("se_bt", "");
    // A reference to the manager's own list, so the later size checks see its current state.
    const auto& pool = manager().effectPlayers();
    ASSERT_EQ(pool.size(), 6u);
    // No frame has passed since the first call, so six clips were still playing when the seventh
    // came and no player was free. The player keeps its place in the list.
    EXPECT_TRUE(pool[0]->isPlaying()) << "the seventh took the first player over";
    EXPECT_EQ(pool[0]->clip()->name(), "Audio/se_bt");

    // Longer than the 0.1 s clips, so each player falls silent and is free again.
    runFor(0.3f);
    for (const auto& player : pool)
        EXPECT_FALSE(player->isPlaying());
    engine::AudioSource* first = pool[0].get();
    manager().PlaySFX("se_bt", "Sfx/");
    EXPECT_EQ(pool.size(), 6u) << "a free player is reused, not a new one made";
    EXPECT_EQ(pool[0].get(), first);
    EXPECT_EQ(first->clip()->name(), "Sfx/se_bt") << "folder and name joined as given";

    manager().SetAudioSourceSFXMax(2);
    for (int i = 0; i < 3; ++i)
        manager().PlaySFX("se_bt", "");
    // With a limit of 2 and six players, the calls must manage with the players that exist: the
    // list neither shrinks nor grows.
    EXPECT_EQ(pool.size(), 6u) << "a lower limit removes no player";

    // Drops earlier lines, so the count of two belongs to the two calls below.
    engine::Log::clearCapture();
    manager().PlaySFX("nothing_here", "");
    manager().PlayVoiceClip("nothing_here");
    EXPECT_EQ(log.count("Not found"), 2u);
    // The missing clip is noticed before a player is made for it.
    EXPECT_TRUE(manager().voicePlayers().empty());
}

TEST_F(SoundManagerTest, ATrackFadesInToTheMusicVolumeAndAnotherFadesOutThenIn) {
    // The fades count unscaled time: a paused game still changes its music.
    test.engine().time().setTimeScale(0.0f);
    manager().PlayBGMusic("track_a");
    test.frame(kStep);
    EXPECT_LT(musicVolume(), 0.05f);
    runFor(0.4f);
    EXPECT_FLOAT_EQ(musicVolume(), 0.5f);
    EXPECT_TRUE(manager().musicPlayer()->loop());
    EXPECT_EQ(manager().GetBgmClip()->name(), "Audio/track_a");

    // Changed after the fade-in is over. A fade still running would pull the volume back towards
    // 0.5 during the next 0.2 s.
    manager().ChangeBGMusicVolume(0.8f);
    runFor(0.2f);
    EXPECT_FLOAT_EQ(musicVolume(), 0.8f) << "the fade has ended and leaves the volume alone";
    // Starting this track afresh would drop the volume for a new fade, so an unchanged 0.8 shows
    // the call was ignored.
    manager().PlayBGMusic("track_a");
    test.frame(kStep);
    EXPECT_FLOAT_EQ(musicVolume(), 0.8f) << "the same track playing: nothing happens";

    manager().PlayBGMusic("track_b");
    // 30 % of 0.8 is 0.24, reached within the call itself, before a frame runs.
    EXPECT_LE(musicVolume(), 0.3f * 0.8f + 1e-4f) << "down to 30 % at once";
    runFor(0.25f);
    // The old track stays until its fade-out is done: at 0.25 s it is nearly silent but still set,
    // and by 0.35 s the new one has replaced it.
    EXPECT_EQ(manager().GetBgmClip()->name(), "Audio/track_a");
    EXPECT_LT(musicVolume(), 0.05f);
    runFor(0.1f);
    EXPECT_EQ(manager().GetBgmClip()->name(), "Audio/track_b");
    EXPECT_TRUE(manager().musicPlayer()->isPlaying());
    runFor(0.35f);
    EXPECT_FLOAT_EQ(musicVolume(), 0.8f) << "both fades over in about 0.6 s";

    engine::Log::clearCapture();
    manager().PlayBGMusic("missing");
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "Not found BGMusic: missing"));
    // A failed lookup leaves the current track in place.
    EXPECT_EQ(manager().GetBgmClip()->name(), "Audio/track_b");
}

TEST_F(SoundManagerTest, ARangeLoopKeepsTheTrackBetweenItsTimesAndBadRangesChangeNothing) {
    manager().PlayBGMusic("track_a");
    runFor(0.4f);
    // The first pair shows that equal times are refused as well as reversed ones, the second that
    // a negative start is. Neither may start the range loop.
    for (auto [start, end, error] : std::vector<std::tuple<float, float, const char*>>{
             {5.0f, 5.0f, "Loop end time must be bigger than loop start time"},
             {-1.0f, 2.0f, "Loop time must be bigger than 0"}}) {
        manager().SetBGMLoop(true, start, end);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, error));
        EXPECT_FALSE(manager().rangeLoopRunning());
    }

    manager().SetBGMLoop(true, 1.0f, 1.5f);
    double lowest = 10.0, highest = 0.0;
    // 150 steps are 2.5 s, about five passes through the 0.5 s range, so the jump back is seen
    // several times.
    for (int i = 0; i < 150; ++i) {
        test.frame(kStep);
        const double at = manager().musicPlayer()->time();
        lowest = std::min(lowest, at);
        highest = std::max(highest, at);
    }
    // The track stood near 0.4 s when the range was set. A lowest time of 1.0 from the first frame
    // on means the call jumps to the start and does not wait for the track to get there.
    EXPECT_GE(lowest, 1.0 - 1e-3);
    // The position may run past the end before it is put back, so two steps, about 0.033 s, are
    // allowed.
    EXPECT_LE(highest, 1.5 + 2 * kStep);
    EXPECT_TRUE(manager().musicPlayer()->isPlaying());

    manager().SetBGMLoop(false, 1.0f, 1.5f);
    // A little more than the 0.5 s range, enough for a single pass to end. Stopping also clears
    // the clip, as the null check below shows.
    runFor(0.6f);
    EXPECT_FALSE(manager().musicPlayer()->isPlaying()) << "played through once, then stopped";
    EXPECT_EQ(manager().GetBgmClip(), nullptr);
    EXPECT_FALSE(manager().rangeLoopRunning());
}

}  // namespace
