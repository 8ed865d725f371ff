// The software mixer: a fixed set of voice slots mixed into 48 kHz stereo float output.
// The main thread talks to it only through submit() (a lock-free command queue of plain
// structs) and reads each voice's progress back through voiceStatus() (atomics). render() runs
// on the audio thread: it applies the queued commands, copies a voice at pitch 1 of a 48 kHz
// clip frame for frame and resamples any other (pitch and clip rate together) through a
// windowed sinc, ramps every gain change over a few milliseconds, and passes the sum through a
// limiter. It never allocates, locks, logs or touches a file. The mixer does not own clips:
// whoever submits a Play keeps the clip alive until voiceStatus() reports that voice ended
// (AudioSystem does this).
// Depends on AudioClip, SincKernel and SpscQueue.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/audio/sinc_kernel.h"
#include "engine/audio/spsc_queue.h"

namespace engine {

// Mixer groups. Every group's volume is multiplied by Master's.
enum class MixerGroup : std::uint8_t { Master, Game, Music, Effects };
inline constexpr std::size_t kMixerGroupCount = 4;
const char* mixerGroupName(MixerGroup group);

struct MixerCommand {
    enum class Type : std::uint8_t {
        Play,
        Stop,
        Pause,
        Resume,
        SetVolume,
        SetPitch,
        SetLoop,
        SetGroup,
        SetGroupVolume,
    };
    Type type = Type::Stop;
    MixerGroup group = MixerGroup::Master;
    bool loop = false;
    std::uint16_t voice = 0;
    // Commands for an older use of the slot than the one sounding are ignored.
    std::uint32_t generation = 0;
    const AudioClip* clip = nullptr;
    // In clip frames, for Play.
    std::uint64_t startFrame = 0;
    // The output frame a played voice begins at (see framesMixed()), inside whichever render
    // reaches it; one already mixed means at once.
    std::uint64_t atFrame = 0;
    float volume = 1.0f;
    float pitch = 1.0f;
};

enum class VoicePhase : std::uint8_t { Idle, Sounding, Ended };

struct VoiceStatus {
    std::uint32_t generation = 0;
    VoicePhase phase = VoicePhase::Idle;
    // Play position in clip frames, as of the last render.
    std::uint64_t frame = 0;
    // The output frame of its first sample (see AudioMixer::framesMixed()).
    std::uint64_t beganFrame = 0;
};

class AudioMixer {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;
    static constexpr int kVoiceCount = 256;
    // render() works in blocks of at most this many frames whatever the caller asks for.
    static constexpr int kBlockFrames = 256;
    // Every gain change (volume, group volume, start, stop, pause) is spread over 5 ms.
    static constexpr int kRampFrames = kSampleRate / 200;
    static constexpr std::size_t kCommandCapacity = 4096;
    static constexpr float kMinPitch = 1.0f / 64.0f;
    static constexpr float kMaxPitch = 64.0f;
    static constexpr float kMaxVolume = 4.0f;

    AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Main thread. False when the queue is full (the command is not taken). Values are trusted:
    // the caller has checked voice index, pitch and volume ranges.
    bool submit(const MixerCommand& command) { return commands_.push(command); }
    std::size_t queuedCommands() const { return commands_.sizeApprox(); }
    // Any thread.
    VoiceStatus voiceStatus(int voice) const;
    // Output frames made so far: the output frame the next render() begins with.
    std::uint64_t framesMixed() const { return framesMixed_.load(std::memory_order_acquire); }

    // Audio thread: writes `frames` interleaved stereo frames to `out`.
    void render(float* out, int frames);

private:
    struct Voice {
        // One of the two is set, as the clip keeps its samples.
        const float* data = nullptr;
        const std::int16_t* pcm16 = nullptr;
        std::uint64_t frames = 0;
        // 32.32 fixed-point play position and step per output frame.
        std::uint64_t position = 0;
        std::uint64_t step = 0;
        double rateRatio = 1.0;        // clip rate / output rate
        std::uint64_t waitFrames = 0;  // output frames left before it begins
        int channels = 1;
        std::uint32_t generation = 0;
        float volume = 1.0f;
        float gain = 0.0f;  // what is applied now, moving toward rampTarget
        float gainStep = 0.0f;
        float rampTarget = 0.0f;
        int rampLeft = 0;
        MixerGroup group = MixerGroup::Master;
        bool loop = false;
        bool paused = false;
        bool stopping = false;
        bool active = false;

        float read(std::size_t at) const;
        // A channel's sample of any frame number: past either end it is silence, or the clip
        // again when looping.
        float readAround(std::int64_t frame, std::size_t channel) const;
    };

    struct PublishedVoice {
        std::atomic<std::uint64_t> state{0};  // generation << 8 | phase
        std::atomic<std::uint64_t> frame{0};
        std::atomic<std::uint64_t> began{0};
    };

    void applyCommands();
    void apply(const MixerCommand& command);
    void startVoice(const MixerCommand& command);
    void mixBlock(float* out, int frames);
    void mixVoice(int index, int frames);
    int mixRun(Voice& voice, float gainStep, float* out, int count) const;
    void mixEdgeFrame(Voice& voice, float* out) const;
    float targetGain(const Voice& voice) const;
    void retarget(Voice& voice) const;
    bool wrapOrEnd(int index);
    void endVoice(int index);
    void publish(int index, VoicePhase phase);
    void limitInto(float* out, int frames);

    SincKernel kernel_;
    SpscQueue<MixerCommand, kCommandCapacity> commands_;
    std::array<Voice, kVoiceCount> voices_{};
    std::array<PublishedVoice, kVoiceCount> published_{};
    std::array<float, kMixerGroupCount> groupVolumes_{};
    std::array<float, kBlockFrames * kChannels> mix_{};
    float limiterGain_ = 1.0f;
    std::atomic<std::uint64_t> framesMixed_{0};
};

}  // namespace engine
