// Fuzzes the engine's WAV reader, which reads the piano samples and any clip the content
// holds: any bytes give a clip or nothing with a log line; a clip has one or two channels of
// whole frames at a rate the mixer takes, every sample finite; and the clip written again as
// a float WAV reads back sample for sample.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "tests/fuzz/quiet_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzing::QuietLog quiet;
    using engine::AudioClip;
    const std::shared_ptr<AudioClip> clip =
        AudioClip::decodeWav(std::vector<std::uint8_t>(data, data + size), "fuzz");
    if (!clip) return 0;
    const std::vector<float> samples = clip->toFloats();
    const bool shaped =
        (clip->channels() == 1 || clip->channels() == 2) && clip->frames() > 0 &&
        clip->frames() <= AudioClip::kMaxFrames &&
        samples.size() == clip->frames() * static_cast<std::size_t>(clip->channels()) &&
        clip->sampleRate() >= AudioClip::kMinSampleRate &&
        clip->sampleRate() <= AudioClip::kMaxSampleRate;
    if (!shaped) std::abort();
    for (const float sample : samples) {
        if (!std::isfinite(sample)) std::abort();
    }
    const std::vector<std::uint8_t> written =
        AudioClip::encodeWav(samples.data(), clip->frames(), clip->channels(),
                             clip->sampleRate(), engine::WavEncoding::Float32);
    const std::shared_ptr<AudioClip> again = AudioClip::decodeWav(written, "fuzz again");
    if (!again || again->toFloats() != samples || again->channels() != clip->channels() ||
        again->sampleRate() != clip->sampleRate()) {
        std::abort();
    }
    return 0;
}
