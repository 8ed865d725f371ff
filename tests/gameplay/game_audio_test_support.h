// Shared by the game audio and button melody tests: a listener that hears which piano notes a
// press sent to the controller, and constant-level WAV clips whose mix level names the clip.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/offline_audio_device.h"
#include "engine/core/engine.h"
#include "gameplay/play_observer.h"

namespace gameaudiotest {

// The settled level of the frame just mixed: the peak of its last 400 stereo frames, past the
// 5 ms gain ramp at its start.
inline float settledLevel(engine::Engine& engine) {
    const std::vector<float>& samples = engine.audio()->offline()->samples();
    const std::size_t tail = std::min<std::size_t>(samples.size(), 400 * 2);
    float peak = 0.0f;
    for (std::size_t i = samples.size() - tail; i < samples.size(); ++i) {
        peak = std::max(peak, std::fabs(samples[i]));
    }
    return peak;
}

struct HeardNote {
    int noteId;
    float lengthMs;
    float volume;
    bool operator==(const HeardNote&) const = default;
};

class NoteRecorder : public tonkerel::PlayObserver {
public:
    void onNote(int noteId, int, float volume, float, float lengthMs, float) override {
        heard.push_back({noteId, lengthMs, volume});
    }
    // What was heard since the last call.
    std::vector<HeardNote> take() {
        std::vector<HeardNote> out;
        out.swap(heard);
        return out;
    }

    std::vector<HeardNote> heard;
};

// A second of one constant sample value: the mix settles on exactly that level.
inline std::string constantWav(float level) {
    constexpr int kRate = 8000;
    const std::vector<float> samples(kRate, level);
    const std::vector<std::uint8_t> bytes =
        engine::AudioClip::encodeWav(samples.data(), samples.size(), 1, kRate);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace gameaudiotest
