// The mixer's cost on one core: 64 or 256 voices of a 2-second piano-like tone (a decaying sine
// with a few overtones, mono), mixed to 48 kHz stereo in 256-frame buffers as the sound card asks
// for them. The clip is a 48 kHz float clip at pitches spread around 1, or kept 16-bit at 24 or
// 32 kHz at pitch 1 as the piano's keys are. Reported as the share of one core that mixing one
// second of sound takes ("core_%"); the goal is at most 3 % for 64 voices.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_system.h"

namespace {

constexpr int kRate = engine::AudioMixer::kSampleRate;
constexpr int kBufferFrames = 256;

std::shared_ptr<engine::AudioClip> pianoLikeClip(int rate) {
    std::vector<float> samples(2 * static_cast<std::size_t>(rate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double tone = std::sin(2.0 * std::numbers::pi * 261.63 * t) +
                            0.5 * std::sin(2.0 * std::numbers::pi * 523.25 * t) +
                            0.25 * std::sin(2.0 * std::numbers::pi * 784.88 * t);
        samples[i] = static_cast<float>(0.3 * tone * std::exp(-2.5 * t));
    }
    if (rate == kRate)
        return engine::AudioClip::fromSamples(std::move(samples), 1, rate, "piano-like");
    return engine::AudioClip::decodeWav(
        engine::AudioClip::encodeWav(samples.data(), samples.size(), 1, rate), "piano-like");
}

void mixOneSecond(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    const std::unique_ptr<engine::AudioSystem> audio = engine::AudioSystem::createOffline();
    const int rate = static_cast<int>(state.range(1));
    const auto clip = pianoLikeClip(rate);
    for (int i = 0; i < voices; ++i) {
        engine::VoiceSettings settings;
        if (rate == kRate)
            settings.pitch = 0.9f + 0.2f * static_cast<float>(i) / static_cast<float>(voices);
        settings.volume = 0.05f;
        settings.loop = true;  // every voice keeps sounding for the whole measurement
        settings.group = engine::MixerGroup::Game;
        audio->play(clip, settings);
    }
    std::vector<float> out(kBufferFrames * engine::AudioMixer::kChannels);
    engine::AudioMixer& mixer = audio->mixer();
    mixer.render(out.data(), kBufferFrames);

    double seconds = 0.0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        for (int frame = 0; frame < kRate; frame += kBufferFrames) {
            mixer.render(out.data(), kBufferFrames);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    audio->update();
    if (audio->activeVoices() != voices) state.SkipWithError("voices ended during the run");
    // One iteration mixes one second of sound, so its time in seconds is the share of a core.
    state.counters["core_%"] = 100.0 * seconds / static_cast<double>(state.iterations());
    state.counters["voices"] = voices;
    state.counters["clip_Hz"] = rate;
}

}  // namespace

BENCHMARK(mixOneSecond)
    ->ArgsProduct({{64, 256}, {kRate, 24000, 32000}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
