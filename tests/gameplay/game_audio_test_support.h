// Shared by the game audio and button melody tests: a listener that hears which piano notes a
// press sent to the controller, and constant-level WAV clips whose mix level names the clip.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "gameplay/play_observer.h"

namespace gameaudiotest {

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
