#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "tests/engine/audio_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_engine.h"

namespace {

using audiotest::constantClip;
using audiotest::rampClip;
using engine::AudioSource;
using engine::LogCapture;
using engine::LogLevel;
using engine::MixerGroup;

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() { device.setKeepSamples(true); }

    // One game frame that lasts `frames` output frames; the engine mixes its sound.
    void frame(std::size_t frames = 800) {
        test.frame(static_cast<float>(frames) / engine::AudioMixer::kSampleRate);
    }

    testsupport::TestEngine test;
    engine::AudioSystem& audio = *test.engine().audio();
    engine::OfflineAudioDevice& device = *audio.offline();
    audiotest::MixView mix{device};
    engine::GameObject& object = test.scene().createObject("speaker");
    AudioSource& source = *object.addComponent<AudioSource>();
};

TEST_F(AudioSourceTest, PlaysItsClipWithItsSettingsUntilTheClipEnds) {
    source.setClip(constantClip(0.5f, 500));
    source.setVolume(0.5f);
    source.setGroup(MixerGroup::Effects);
    audio.setGroupVolume(MixerGroup::Effects, 0.5f);
    source.play();
    EXPECT_TRUE(source.isPlaying());
    frame();
    EXPECT_FLOAT_EQ(mix.left(0), 0.125f);
    frame();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(mix.endOfSound(), 500u);
    EXPECT_EQ(audio.activeVoices(), 0);
}

TEST_F(AudioSourceTest, PlayAgainRestartsFromTheTopAndFadesTheOldVoice) {
    source.setClip(rampClip(48000));
    source.play();
    frame(4800);
    EXPECT_NEAR(source.time(), 0.1, 1e-9);
    source.play();
    EXPECT_DOUBLE_EQ(source.time(), 0.0);
    frame(480);
    EXPECT_EQ(audio.activeVoices(), 2) << "the old voice is still fading";
    frame(480);
    EXPECT_EQ(audio.activeVoices(), 1);
    EXPECT_TRUE(source.isPlaying());
    // Past the fade only the new voice sounds, 0.01 s into the clip.
    EXPECT_FLOAT_EQ(mix.left(4800 + 480), 480.0f / 48000.0f);
}

TEST_F(AudioSourceTest, OneShotsSoundOverTheMainClipWithoutCuttingIt) {
    source.setClip(constantClip(0.25f, 48000));
    source.setLoop(true);
    source.play();
    source.playOneShot(constantClip(0.25f, 400), 0.5f);
    source.playOneShot(constantClip(0.25f, 200), 1.0f);
    frame(1000);
    EXPECT_FLOAT_EQ(mix.left(100), 0.25f + 0.125f + 0.25f);
    EXPECT_FLOAT_EQ(mix.left(300), 0.25f + 0.125f);
    EXPECT_FLOAT_EQ(mix.left(500), 0.25f);
    EXPECT_TRUE(source.isPlaying());

    // A volume change reaches the one-shots too, scaled.
    source.playOneShot(constantClip(0.5f, 4800), 0.5f);
    frame(100);
    source.setVolume(0.5f);
    frame(1000);
    EXPECT_FLOAT_EQ(mix.left(2000), 0.125f + 0.125f);
}

TEST_F(AudioSourceTest, TheOldestOneShotGivesWayWhenAllAreSounding) {
    const auto clip = constantClip(0.01f, 48000);
    for (std::size_t i = 0; i < AudioSource::kMaxOneShots; ++i)
        source.playOneShot(clip, 1.0f);
    frame();
    EXPECT_EQ(audio.activeVoices(), static_cast<int>(AudioSource::kMaxOneShots));
    source.playOneShot(clip, 1.0f);
    frame();
    frame();
    EXPECT_EQ(audio.activeVoices(), static_cast<int>(AudioSource::kMaxOneShots));
}

TEST_F(AudioSourceTest, StopPauseAndUnpauseCoverTheOneShots) {
    source.setClip(constantClip(0.25f, 48000));
    source.play();
    source.playOneShot(constantClip(0.25f, 48000), 1.0f);
    frame();
    source.pause();
    EXPECT_FALSE(source.isPlaying());
    frame();
    frame();
    EXPECT_EQ(mix.left(mix.frames() - 1), 0.0f);
    EXPECT_EQ(audio.activeVoices(), 2) << "paused voices keep their slots";
    source.unPause();
    EXPECT_TRUE(source.isPlaying());
    frame();
    EXPECT_FLOAT_EQ(mix.left(mix.frames() - 1), 0.5f);
    source.stop();
    frame();
    frame();
    EXPECT_EQ(audio.activeVoices(), 0);
    EXPECT_LT(mix.maxStep(1, mix.frames()), 0.01f);
}

TEST_F(AudioSourceTest, DisablingOrDestroyingThePlayerStopsItsSound) {
    engine::GameObject& other = test.scene().createObject("other");
    AudioSource& second = *other.addComponent<AudioSource>();
    source.setClip(constantClip(0.25f, 48000));
    second.setClip(constantClip(0.25f, 48000));
    source.play();
    second.play();
    frame();
    EXPECT_EQ(audio.activeVoices(), 2);

    source.setEnabled(false);
    test.scene().destroy(other);
    // Destruction comes at the end of the frame, so the second voice fades a frame later.
    frame();
    frame();
    EXPECT_EQ(audio.activeVoices(), 1);
    frame();
    EXPECT_EQ(audio.activeVoices(), 0);

    LogCapture log;
    source.play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(log.contains(LogLevel::Warning, "disabled"));
}

TEST_F(AudioSourceTest, BadSettingsAreLoggedAndTheOldOnesKept) {
    LogCapture log;
    source.setVolume(0.3f);
    source.setVolume(std::nanf(""));
    source.setPitch(0.0f);
    EXPECT_FLOAT_EQ(source.volume(), 0.3f);
    EXPECT_FLOAT_EQ(source.pitch(), 1.0f);
    source.play();  // no clip
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(log.contains(LogLevel::Warning, "without a clip"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Pitch 0"));
}

// An engine made without sound stays silent on purpose, without filling the log.
TEST(AudioSourceWithoutSystem, StaysQuietlySilent) {
    testsupport::TempDir dir;
    engine::EngineOptions options;
    options.dataFolder = dir / "data";
    options.contentRoots = {dir.path()};
    options.audio = engine::AudioMode::None;
    engine::Engine silent(options);
    AudioSource& source = *silent.scene().createObject("mute").addComponent<AudioSource>();
    source.setClip(constantClip(0.5f, 480));
    LogCapture log;
    source.play();
    source.playOneShot(source.clip(), 1.0f);
    source.stop();
    silent.runFrame(1.0f / 60.0f);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
