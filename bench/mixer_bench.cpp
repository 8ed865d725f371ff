// The mixer's cost on one core: 64 voices of a 2-second piano-like tone (a decaying sine with
// a few overtones, 48 kHz mono) at pitches spread around 1, mixed to 48 kHz stereo in 256-frame
// buffers as the sound card asks for them. Reported as the share of one core that mixing one
// second of sound takes ("core_%"); the goal is at most 3 %.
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

std::shared_ptr<engine::AudioClip> pianoLikeClip() {
    std::vector<float> samples(2 * kRate);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double tone = std::sin(2.0 * std::numbers::pi * 261.63 * t) +
                            0.5 * std::sin(2.0 * std::numbers::pi * 523.25 * t) +
                            0.25 * std::sin(2.0 * std::numbers::pi * 784.88 * t);
        samples[i] = static_cast<float>(0.3 * tone * std::exp(-2.5 * t));
    }
    return engine::AudioClip::fromSamples(std::move(samples), 1, kRate, "piano-like");
}

void mixOneSecond(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    const std::unique_ptr<engine::AudioSystem> audio = engine::AudioSystem::createOffline();
    const auto clip = pianoLikeClip();
    for (int i = 0; i < voices; ++i) {
        engine::VoiceSettings settings;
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
}

}  // namespace

BENCHMARK(mixOneSecond)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
