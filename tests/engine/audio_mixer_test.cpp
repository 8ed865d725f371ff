#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "tests/engine/audio_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using audiotest::constantClip;
using audiotest::OfflineMix;
using audiotest::rampClip;
using audiotest::sineClip;
using engine::AudioMixer;
using engine::AudioSystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::MixerGroup;
using engine::VoiceHandle;
using engine::VoiceSettings;

constexpr std::size_t kRamp = AudioMixer::kRampFrames;

VoiceSettings withVolume(float volume, MixerGroup group = MixerGroup::Master) {
    VoiceSettings settings;
    settings.volume = volume;
    settings.group = group;
    return settings;
}

VoiceSettings looping(float volume = 1.0f) {
    VoiceSettings settings = withVolume(volume);
    settings.loop = true;
    return settings;
}

class AudioMixerTest : public ::testing::Test {
protected:
    OfflineMix mix;
    AudioSystem& audio = *mix.system;
};

TEST_F(AudioMixerTest, ClipSoundsFromTheFrameItIsPlayedAtItsVolume) {
    const auto clip = constantClip(0.5f, 4800);
    mix.render(1000);
    audio.play(clip, withVolume(0.5f));
    mix.render(10000);

    EXPECT_EQ(mix.firstSounding(), 1000u);
    EXPECT_EQ(mix.endOfSound(), 5800u);
    for (std::size_t i = 1000; i < 5800; ++i) {
        ASSERT_EQ(mix.left(i), 0.25f) << i;
        ASSERT_EQ(mix.right(i), 0.25f) << i;
    }
}

TEST_F(AudioMixerTest, ClipRateAndPitchSetLengthAndFrequency) {
    struct Case {
        int clipRate;
        float pitch;
        std::size_t expectedFrames;
        double expectedHertz;
    };
    // A 0.5 s clip of 440 Hz.
    const Case cases[] = {
        {48000, 1.0f, 24000, 440.0}, {48000, 2.0f, 12000, 880.0}, {48000, 0.5f, 48000, 220.0},
        {24000, 1.0f, 24000, 440.0}, {96000, 2.0f, 12000, 880.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clipRate << " Hz clip at pitch " << c.pitch);
        OfflineMix fresh;
        VoiceSettings settings;
        settings.pitch = c.pitch;
        // Starts a hair above zero so the first output frame already sounds.
        fresh.system->play(sineClip(440.0, 0.5, 0.5f, c.clipRate), settings);
        fresh.render(60000);
        const std::size_t length = fresh.endOfSound();
        EXPECT_NEAR(static_cast<double>(length), static_cast<double>(c.expectedFrames), 2.0);
        EXPECT_NEAR(fresh.frequency(0, length), c.expectedHertz, c.expectedHertz * 0.002);
    }
}

// The piano's low keys are 24 kHz clips, its treble 32 kHz, and the fallback clip is pitched: a
// pure tone through any of them must come out at its pitch and level with nothing else 70 dB
// near it, and in particular the copies resampling mirrors about the clip's rate (k * rate *
// pitch +- the tone, folded into the output's band): they are 90 dB under, linear interpolation
// left them 27-60 dB under. A looping clip's joins must not show either.
TEST_F(AudioMixerTest, ResampledToneKeepsItsPitchWithoutMirroredCopies) {
    struct Case {
        const char* what;
        int clipRate;
        float pitch;
        double toneHertz;
        double seconds = 0.5;
        bool loop = false;
    };
    const Case cases[] = {
        {"a low key", 24000, 1.0f, 3000.0},
        {"a treble key", 32000, 1.0f, 5000.0},
        {"the fallback clip at key 20", 24000, std::pow(2.0f, -16.0f / 12.0f), 3000.0},
        {"a clip pitched up", 24000, 1.5f, 2000.0},
        // 200 whole periods, joined four times in the window measured.
        {"a looping clip", 32000, 1.0f, 4000.0, 0.05, true},
    };
    constexpr std::size_t kFrom = 2000;
    constexpr std::size_t kCount = 9600;
    constexpr double kOutputRate = AudioMixer::kSampleRate;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OfflineMix fresh;
        VoiceSettings settings;
        settings.pitch = c.pitch;
        settings.loop = c.loop;
        fresh.system->play(sineClip(c.toneHertz, c.seconds, 0.5f, c.clipRate), settings);
        fresh.render(kFrom + kCount);
        const double heard = c.toneHertz * c.pitch;
        EXPECT_NEAR(fresh.frequency(kFrom, kFrom + kCount), heard, heard * 1e-3);
        const auto fit = fresh.fitTone(heard, kFrom, kCount);
        EXPECT_NEAR(fit.amplitude, 0.5, 0.03);
        EXPECT_LT(20.0 * std::log10(fit.rest / (fit.amplitude / std::sqrt(2.0))), -70.0)
            << "nothing but the tone";

        const double tone = fresh.amplitudeAt(heard, kFrom, kCount);

        const double rate = c.clipRate * static_cast<double>(c.pitch);
        for (int k = 1; k <= 4; ++k) {
            for (const double image : {k * rate - heard, k * rate + heard}) {
                double folded = std::fmod(image, kOutputRate);
                if (folded > kOutputRate / 2) folded = kOutputRate - folded;
                if (std::fabs(folded - heard) < 200.0 || folded < 100.0) continue;
                const double level =
                    20.0 * std::log10(fresh.amplitudeAt(folded, kFrom, kCount) / tone);
                EXPECT_LT(level, -70.0) << "copy at " << folded << " Hz";
            }
        }
    }
}

// The piano's clips are 16-bit files at 32 kHz: kept 16-bit, they must mix exactly as their
// float copy would, resampled and pitched, to the last frame.
TEST_F(AudioMixerTest, SixteenBitClipMixesExactlyAsItsFloatCopy) {
    for (const int channels : {1, 2}) {
        for (const float pitch : {1.0f, 1.3f}) {
            SCOPED_TRACE(testing::Message() << channels << " channels at pitch " << pitch);
            std::vector<float> samples;
            for (int i = 0; i < 3200 * channels; ++i)
                samples.push_back(0.8f * static_cast<float>(std::sin(i * 0.05)));
            const auto bytes = engine::AudioClip::encodeWav(samples.data(), 3200, channels, 32000);
            const auto pcm16 = engine::AudioClip::decodeWav(bytes, "pcm16");
            ASSERT_NE(pcm16, nullptr);
            ASSERT_NE(pcm16->pcm16Data(), nullptr);
            const auto floats =
                engine::AudioClip::fromSamples(pcm16->toFloats(), channels, 32000, "floats");
            OfflineMix a;
            OfflineMix b;
            VoiceSettings settings;
            settings.pitch = pitch;
            a.system->play(pcm16, settings);
            b.system->play(floats, settings);
            a.render(6000);
            b.render(6000);
            ASSERT_GT(a.endOfSound(), 3000u);
            for (std::size_t i = 0; i < 6000; ++i) {
                ASSERT_EQ(a.left(i), b.left(i)) << i;
                ASSERT_EQ(a.right(i), b.right(i)) << i;
            }
        }
    }
}

TEST_F(AudioMixerTest, StopFadesOutOverFiveMillisecondsWithoutAClick) {
    const VoiceHandle voice = audio.play(constantClip(0.8f, 48000), looping());
    mix.render(1000);
    audio.stop(voice);
    EXPECT_FALSE(audio.isPlaying(voice));
    mix.render(1000);

    // Without the fade this would be one step of 0.8.
    EXPECT_LT(mix.maxStep(1, 2000), 0.8f / kRamp * 1.01f);
    EXPECT_GT(mix.left(1000 + kRamp / 2), 0.3f);
    EXPECT_EQ(mix.endOfSound(), 1000 + kRamp);
    mix.frame(0);
    EXPECT_FALSE(audio.isActive(voice));
    EXPECT_EQ(audio.activeVoices(), 0);
}

TEST_F(AudioMixerTest, VolumeChangesRampAcrossTheBlockWithoutZipperSteps) {
    struct Case {
        const char* what;
        void (*change)(AudioSystem&, VoiceHandle);
        MixerGroup group;
    };
    const Case cases[] = {
        {"voice volume", [](AudioSystem& a, VoiceHandle v) { a.setVolume(v, 0.1f); },
         MixerGroup::Master},
        {"own group", [](AudioSystem& a, VoiceHandle) { a.setGroupVolume(MixerGroup::Game, 0.1f); },
         MixerGroup::Game},
        {"master over group",
         [](AudioSystem& a, VoiceHandle) { a.setGroupVolume(MixerGroup::Master, 0.1f); },
         MixerGroup::Effects},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OfflineMix fresh;
        VoiceSettings settings = looping(1.0f);
        settings.group = c.group;
        const VoiceHandle voice = fresh.system->play(constantClip(0.5f, 4800), settings);
        fresh.render(500);
        c.change(*fresh.system, voice);
        fresh.render(1000);

        for (std::size_t i = 500; i < 1500; ++i) {
            ASSERT_LE(fresh.left(i), fresh.left(i - 1) + 1e-6f) << "frame " << i;
        }
        EXPECT_LT(fresh.maxStep(1, 1500), 0.45f / kRamp * 1.01f);
        EXPECT_NEAR(fresh.left(500 + kRamp / 2), 0.275f, 0.01f);
        EXPECT_FLOAT_EQ(fresh.left(500 + kRamp), 0.05f);
        EXPECT_FLOAT_EQ(fresh.left(1499), 0.05f);
    }
}

TEST_F(AudioMixerTest, GroupVolumesMultiplyWithMaster) {
    struct Case {
        MixerGroup voiceGroup;
        float master, game, music;
        float expectedGain;
    };
    const Case cases[] = {
        {MixerGroup::Game, 1.0f, 0.5f, 1.0f, 0.5f},     {MixerGroup::Game, 0.5f, 0.5f, 1.0f, 0.25f},
        {MixerGroup::Music, 1.0f, 0.0f, 1.0f, 1.0f},    {MixerGroup::Music, 1.0f, 1.0f, 0.0f, 0.0f},
        {MixerGroup::Master, 0.25f, 0.0f, 0.0f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << engine::mixerGroupName(c.voiceGroup) << " voice");
        OfflineMix fresh;
        fresh.system->setGroupVolume(MixerGroup::Master, c.master);
        fresh.system->setGroupVolume(MixerGroup::Game, c.game);
        fresh.system->setGroupVolume(MixerGroup::Music, c.music);
        fresh.system->play(constantClip(0.5f, 4800), withVolume(1.0f, c.voiceGroup));
        fresh.render(1000);
        EXPECT_FLOAT_EQ(fresh.left(0), 0.5f * c.expectedGain);
        EXPECT_FLOAT_EQ(fresh.right(999), 0.5f * c.expectedGain);
        EXPECT_FLOAT_EQ(fresh.system->groupVolume(MixerGroup::Game), c.game);
    }
}

TEST_F(AudioMixerTest, EndedVoiceStopsPlayingAtTheNextUpdateAndLetsGoOfItsClip) {
    auto clip = constantClip(0.5f, 1000);
    const std::weak_ptr<engine::AudioClip> watch = clip;
    const VoiceHandle voice = audio.play(clip, {});
    clip.reset();
    EXPECT_FALSE(watch.expired()) << "the system keeps the clip while the voice may read it";
    EXPECT_TRUE(audio.isPlaying(voice)) << "playing as soon as asked";

    mix.render(2000);
    EXPECT_EQ(mix.endOfSound(), 1000u);
    EXPECT_TRUE(audio.isPlaying(voice)) << "the state changes between frames, not within one";
    audio.update();
    EXPECT_FALSE(audio.isPlaying(voice));
    EXPECT_EQ(audio.activeVoices(), 0);
    EXPECT_TRUE(watch.expired());
}

TEST_F(AudioMixerTest, LoopingVoiceRepeatsUntilItsLoopIsCleared) {
    // Half volume keeps the ramp under the limiter's ceiling.
    const VoiceHandle voice = audio.play(rampClip(1000), looping(0.5f));
    mix.frame(5500);
    EXPECT_TRUE(audio.isPlaying(voice));
    for (std::size_t i = 0; i < 5500; ++i) {
        ASSERT_FLOAT_EQ(mix.left(i), 0.5f * static_cast<float>(i % 1000) / 1000.0f) << i;
    }
    audio.setLoop(voice, false);
    mix.frame(3000);
    mix.frame(0);
    EXPECT_EQ(mix.endOfSound(), 6000u) << "ends at the end of the pass it is in";
    EXPECT_FALSE(audio.isPlaying(voice));
}

TEST_F(AudioMixerTest, PauseHoldsThePlaceAndResumeGoesOnFromIt) {
    const VoiceHandle voice = audio.play(rampClip(48000), {});
    mix.frame(1000);
    audio.pause(voice);
    EXPECT_FALSE(audio.isPlaying(voice));
    EXPECT_TRUE(audio.isActive(voice));
    mix.frame(1000);
    const double heldAt = audio.playbackSeconds(voice);
    mix.frame(4000);
    EXPECT_DOUBLE_EQ(audio.playbackSeconds(voice), heldAt);
    EXPECT_EQ(mix.firstSounding(1000 + kRamp), mix.frames()) << "silent once faded";

    audio.resume(voice);
    EXPECT_TRUE(audio.isPlaying(voice));
    mix.frame(1000);
    const std::size_t resumedAt = 6000;
    // It picks up where the fade-out ended and fades back in.
    EXPECT_NEAR(mix.left(resumedAt + kRamp + 10), (heldAt * 48000.0 + kRamp + 10) / 48000.0, 1e-3);
    EXPECT_LT(mix.maxStep(1, mix.frames()), 0.01f);
}

TEST_F(AudioMixerTest, StartOffsetBeginsInsideTheClipWithAShortFadeIn) {
    VoiceSettings settings;
    settings.startSeconds = 0.5;
    const VoiceHandle voice = audio.play(rampClip(48000), settings);
    EXPECT_DOUBLE_EQ(audio.playbackSeconds(voice), 0.5);
    mix.frame(1000);
    EXPECT_LT(mix.left(0), 0.01f) << "fades in rather than jumping to mid-clip";
    EXPECT_FLOAT_EQ(mix.left(500), (24000.0f + 500.0f) / 48000.0f);
    EXPECT_NEAR(audio.playbackSeconds(voice), 0.5 + 1000.0 / 48000.0, 1e-9);
}

TEST_F(AudioMixerTest, FullVoicePoolRefusesNewSoundsWithOneWarning) {
    const auto clip = constantClip(0.01f, 480);
    std::vector<VoiceHandle> voices;
    for (int i = 0; i < audio.voiceCapacity(); ++i) {
        voices.push_back(audio.play(clip, looping(0.001f)));
        ASSERT_TRUE(voices.back().valid());
    }
    LogCapture log;
    EXPECT_FALSE(audio.play(clip, {}).valid());
    EXPECT_FALSE(audio.play(clip, {}).valid());
    EXPECT_EQ(log.count("voices are busy"), 1u);
    for (const VoiceHandle voice : voices)
        EXPECT_TRUE(audio.isPlaying(voice)) << "none was cut";

    audio.stop(voices[7]);
    mix.frame(512);
    mix.frame(0);
    EXPECT_TRUE(audio.play(clip, {}).valid());
}

TEST_F(AudioMixerTest, SixtyFourLoudVoicesAreLimitedNotWrapped) {
    for (int i = 0; i < 32; ++i) {
        audio.play(constantClip(1.0f, 48000), looping(1.0f));
        audio.play(sineClip(100.0 + 37.0 * i, 1.0, 1.0f), looping(1.0f));
    }
    mix.render(48000);
    for (std::size_t i = 0; i < mix.device.samples().size(); ++i) {
        const float sample = mix.device.samples()[i];
        ASSERT_TRUE(std::isfinite(sample)) << i;
        ASSERT_LE(std::fabs(sample), 1.0f) << i;
    }

    // Once the crowd is gone the limiter lets a quiet voice through at its own level again.
    OfflineMix quiet;
    for (int i = 0; i < 64; ++i)
        quiet.system->play(constantClip(1.0f, 4800), {});
    quiet.frame(48000);
    quiet.system->play(constantClip(0.3f, 4800), {});
    quiet.frame(4800);
    EXPECT_NEAR(quiet.left(48000 + 4000), 0.3f, 1e-3f);
}

TEST_F(AudioMixerTest, PlayIssuedInAFrameSoundsWithinOneBufferOfThatFrame) {
    constexpr double kFrameSeconds = 1.0 / 60.0;
    const auto clip = constantClip(0.5f, 4800);
    std::size_t frameStart = 0;
    for (int frame = 0; frame < 10; ++frame) {
        if (frame == 6) {
            audio.play(clip, {});
            frameStart = mix.device.framesRendered();
        }
        audio.update();
        mix.device.renderSeconds(kFrameSeconds);
    }
    EXPECT_EQ(mix.device.framesRendered(), 8000u) << "10 frames of 1/60 s";
    const std::size_t first = mix.firstSounding();
    ASSERT_GE(first, frameStart);
    EXPECT_LT(first - frameStart, static_cast<std::size_t>(audio.bufferFrames()));
    EXPECT_LE(audio.bufferFrames(), 256);
    EXPECT_DOUBLE_EQ(audio.latencySeconds(), audio.bufferFrames() / 48000.0);
}

TEST_F(AudioMixerTest, CommandsWaitWhileTheQueueIsFullAndArriveInOrder) {
    const VoiceHandle voice = audio.play(constantClip(0.5f, 48000), looping());
    LogCapture log;
    // Nothing renders, so the queue fills; the latest value must still win.
    for (int i = 0; i < static_cast<int>(AudioMixer::kCommandCapacity) + 100; ++i) {
        audio.setVolume(voice, (i % 2) ? 0.2f : 0.6f);
    }
    audio.setVolume(voice, 0.4f);
    const VoiceHandle late = audio.play(constantClip(0.25f, 48000), looping());
    audio.stop(late);  // stopped before the mixer heard of it: never sounds
    EXPECT_EQ(log.count("queue is full"), 1u);

    mix.frame(256);
    mix.frame(2000);
    EXPECT_FLOAT_EQ(mix.left(2255), 0.5f * 0.4f) << "the last volume set wins";
    EXPECT_FALSE(audio.isActive(late));
    EXPECT_EQ(audio.activeVoices(), 1);
}

TEST_F(AudioMixerTest, UnusableValuesAreLoggedAndRefused) {
    const auto clip = constantClip(0.5f, 4800);
    LogCapture log;
    VoiceSettings nanPitch;
    nanPitch.pitch = std::nanf("");
    EXPECT_FALSE(audio.play(clip, nanPitch).valid());
    EXPECT_FALSE(audio.play(nullptr, {}).valid());
    VoiceSettings loud;
    loud.volume = 100.0f;
    const VoiceHandle voice = audio.play(clip, loud);
    EXPECT_TRUE(voice.valid());
    audio.setVolume(voice, std::nanf(""));
    audio.setPitch(voice, -1.0f);
    mix.render(1000);
    EXPECT_NEAR(mix.left(900), 0.9f, 1e-5f)
        << "clamped to the largest volume (2.0 here), then held under the limiter's ceiling";
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Pitch nan"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "without a clip"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Volume 100"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Pitch -1"));
}

TEST(OfflineAudioDevice, KeepsInStepWithFramesAndWritesWhatItPlayed) {
    OfflineMix mix;
    mix.system->play(sineClip(440.0, 0.5), {});
    for (int i = 0; i < 60; ++i)
        mix.device.renderSeconds(1.0f / 60.0f);
    EXPECT_EQ(mix.device.framesRendered(), 48000u);
    mix.system->setPaused(true);
    mix.device.renderFrames(100);
    EXPECT_EQ(mix.frames(), 48100u);
    EXPECT_EQ(mix.firstSounding(24000), mix.frames()) << "paused output is silent";

    testsupport::TempDir dir;
    ASSERT_TRUE(mix.device.writeWav(dir / "mix.wav"));
    const std::string text = dir.read("mix.wav");
    const auto clip =
        engine::AudioClip::decodeWav(std::vector<std::uint8_t>(text.begin(), text.end()), "mix");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frames(), 48100u);
    EXPECT_NEAR(clip->toFloats()[2 * 1000], mix.left(1000), 1.0f / 16384.0f);

    LogCapture log;
    EXPECT_FALSE(mix.device.writeWav(dir / "missing" / "mix.wav"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Cannot write the mix"));
}

}  // namespace
