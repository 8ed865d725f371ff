// Which output frame each voice began at, read back from the mixer after every render: what a
// recording device keeps to tell at which sample each note started.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/audio/audio_mixer.h"

namespace testsupport {

class VoiceStartLog {
public:
    struct Start {
        int voice = 0;
        std::uint64_t frame = 0;
    };

    VoiceStartLog() { starts_.reserve(4096); }

    // After a render: every voice use not seen before is logged with its first frame. Returns
    // how many were new.
    int scan(const engine::AudioMixer& mixer) {
        int added = 0;
        for (int i = 0; i < engine::AudioMixer::kVoiceCount; ++i) {
            const engine::VoiceStatus status = mixer.voiceStatus(i);
            auto& seen = seen_[static_cast<std::size_t>(i)];
            if (status.phase == engine::VoicePhase::Idle || status.generation == seen) continue;
            seen = status.generation;
            starts_.push_back({i, status.beganFrame});
            ++added;
        }
        return added;
    }
    const std::vector<Start>& starts() const { return starts_; }

private:
    std::array<std::uint32_t, engine::AudioMixer::kVoiceCount> seen_{};
    std::vector<Start> starts_;
};

}  // namespace testsupport
