// The mixer under the conditions of a real audio thread: no allocation in the callback or in
// warm play/stop calls, commands crossing from the main thread while another thread renders,
// and SDL's silent driver pulling the mix on its own thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sdl_audio_device.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "tests/engine/audio_test_support.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_engine.h"

namespace {

using audiotest::constantClip;
using audiotest::OfflineMix;
using audiotest::sineClip;
using engine::AudioMixer;
using engine::AudioSystem;
using engine::VoiceHandle;
using engine::VoiceSettings;
using namespace std::chrono_literals;

// Allocations made by any thread since it was made.
class AllocationCount {
public:
    long count() const { return testsupport::allocationCount() - start_; }

private:
    long start_ = testsupport::allocationCount();
};

VoiceSettings pitched(float pitch, bool loop) {
    VoiceSettings settings;
    settings.pitch = pitch;
    settings.loop = loop;
    settings.volume = 0.02f;
    return settings;
}

TEST(AudioRealtime, MixingAndWarmPlayCallsAllocateNothing) {
    OfflineMix mix;
    AudioSystem& audio = *mix.system;
    const auto clip = sineClip(330.0, 2.0);
    const auto stereo = constantClip(0.1f, 4800, 44100, 2);
    std::vector<VoiceHandle> voices;
    voices.reserve(64);
    for (int i = 0; i < 64; ++i) {
        voices.push_back(audio.play(i % 8 ? clip : stereo, pitched(0.8f + 0.01f * i, true)));
    }
    std::vector<float> out(256 * 2);
    audio.update();

    {
        AllocationCount probe;
        const std::vector<int> escaped(1000, 1);
        EXPECT_NE(escaped.data(), nullptr);
        ASSERT_EQ(probe.count(), 1) << "the counter sees allocations";
    }
    {
        AllocationCount counted;
        for (int call = 0; call < 1000; ++call) {
            // Every command kind crosses the queue during the run.
            if (call % 50 == 10) {
                const VoiceHandle voice = voices[static_cast<std::size_t>(call % 64)];
                audio.setVolume(voice, 0.01f);
                audio.setPitch(voice, 1.1f);
                audio.pause(voice);
                audio.resume(voice);
                audio.setGroup(voice, engine::MixerGroup::Game);
                audio.setGroupVolume(engine::MixerGroup::Game, 0.8f);
            }
            if (call % 100 == 20) {
                const std::size_t which = static_cast<std::size_t>(call / 100);
                audio.stop(voices[which]);
                voices[which] = audio.play(clip, pitched(1.0f + 0.02f * which, false));
                audio.setLoop(voices[which], true);
            }
            mix.system->mixer().render(out.data(), 256);
            audio.update();
        }
        EXPECT_EQ(counted.count(), 0);
    }
    EXPECT_EQ(audio.activeVoices(), 64);
}

TEST(AudioRealtime, PlayersAllocateNothingOncePlayingHasStarted) {
    testsupport::TestEngine test;
    AudioSystem& audio = *test.engine().audio();
    engine::OfflineAudioDevice& device = *audio.offline();
    engine::AudioSource& source =
        *test.scene().createObject("speaker").addComponent<engine::AudioSource>();
    const auto note = sineClip(440.0, 0.05);
    const auto effect = constantClip(0.1f, 480);
    source.setClip(note);
    source.play();
    source.playOneShot(effect, 0.5f);
    audio.update();
    device.renderFrames(800);

    AllocationCount counted;
    for (int frame = 0; frame < 200; ++frame) {
        source.play();
        source.playOneShot(effect, 0.5f);
        source.setVolume(0.5f + 0.001f * frame);
        source.setPitch(frame % 2 ? 1.0f : 1.5f);
        if (frame % 3 == 0) source.stop();
        audio.update();
        device.renderFrames(800);
    }
    EXPECT_EQ(counted.count(), 0);
}

TEST(AudioRealtime, CommandsCrossToAThreadRenderingAtTheSameTime) {
    OfflineMix mix;
    AudioSystem& audio = *mix.system;
    AudioMixer& mixer = audio.mixer();
    std::atomic<bool> running{true};
    std::atomic<long> blocks{0};
    std::atomic<long> badSamples{0};
    std::thread audioThread([&] {
        std::vector<float> out(64 * 2);
        while (running.load()) {
            mixer.render(out.data(), 64);
            for (const float sample : out) {
                if (!std::isfinite(sample) || std::fabs(sample) > 1.0f) ++badSamples;
            }
            ++blocks;
            std::this_thread::sleep_for(200us);
        }
    });

    const std::vector<std::shared_ptr<engine::AudioClip>> clips = {
        sineClip(220.0, 0.05), sineClip(440.0, 0.2), constantClip(0.3f, 2400, 24000, 2)};
    engine::Random random(7);
    std::vector<VoiceHandle> voices;
    // Half a second of commands, and on until the mixer has rendered enough blocks beside them:
    // an unoptimised sanitizer build filters a full mix of pitched voices many times slower.
    const auto start = std::chrono::steady_clock::now();
    long plays = 0;
    for (auto now = start; (now < start + 500ms || blocks.load() <= 100) && now < start + 10s;
         now = std::chrono::steady_clock::now()) {
        for (int i = 0; i < 8; ++i) {
            const auto& clip = clips[static_cast<std::size_t>(random.range(0, 3))];
            const VoiceHandle voice =
                audio.play(clip, pitched(0.5f + random.value(), random.range(0, 3) == 0));
            if (voice.valid()) {
                voices.push_back(voice);
                ++plays;
            }
        }
        for (const VoiceHandle voice : voices) {
            switch (random.range(0, 5)) {
                case 0:
                    audio.stop(voice);
                    break;
                case 1:
                    audio.setVolume(voice, random.value());
                    break;
                case 2:
                    audio.pause(voice);
                    break;
                case 3:
                    audio.resume(voice);
                    break;
                default:
                    break;
            }
        }
        std::erase_if(voices, [&](VoiceHandle voice) { return !audio.isActive(voice); });
        audio.update();
        std::this_thread::sleep_for(1ms);
    }
    for (const VoiceHandle voice : voices)
        audio.stop(voice);
    const auto drainDeadline = std::chrono::steady_clock::now() + 3s;
    while (audio.activeVoices() > 0 && std::chrono::steady_clock::now() < drainDeadline) {
        audio.update();
        std::this_thread::sleep_for(1ms);
    }
    running = false;
    audioThread.join();

    EXPECT_GT(plays, 100);
    EXPECT_GT(blocks.load(), 100);
    EXPECT_EQ(badSamples.load(), 0);
    EXPECT_EQ(audio.activeVoices(), 0) << "every voice ended and gave its clip back";
}

TEST(AudioRealtime, SilentSdlDriverPullsTheMixOnItsOwnThread) {
    testsupport::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    const std::unique_ptr<AudioSystem> audio = AudioSystem::createRealtime();
    ASSERT_EQ(audio->offline(), nullptr);
    EXPECT_EQ(audio->device().driverName(), "dummy");
    EXPECT_EQ(audio->sampleRate(), 48000);
    EXPECT_LE(audio->bufferFrames(), 256);
    EXPECT_GT(audio->bufferFrames(), 0);

    const VoiceHandle voice = audio->play(constantClip(0.1f, 4800), pitched(1.0f, true));
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (audio->playbackSeconds(voice) == 0.0 && std::chrono::steady_clock::now() < deadline) {
        audio->update();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_GT(audio->playbackSeconds(voice), 0.0);
    audio->stop(voice);
    // What the driver really set up, as the callbacks see it.
    const engine::AudioOutputStats stats = audio->outputStats();
    EXPECT_EQ(stats.requestedBufferFrames, engine::SdlAudioDevice::kDefaultBufferFrames);
    EXPECT_EQ(stats.bufferFrames, audio->bufferFrames());
    EXPECT_GT(stats.callbacks, 0u);
    EXPECT_GT(audio->device().frameNow(), 0u) << "the output's clock runs";
}

}  // namespace
