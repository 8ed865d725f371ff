// The game's side of sound: owns the mixer and the output device, hands out voices, and keeps
// a reference to every clip a voice may be reading until the mixer reports that voice ended
// (so clips are only ever freed here, on the main thread). Players (AudioSource) call it; it
// checks their values, turns calls into mixer commands, and holds back commands the queue has
// no room for until update(). update() runs once a frame: it reads the voices' states back and
// releases the clips of finished ones, so isPlaying() changes only between frames.
// Depends on AudioMixer, AudioDevice and its two implementations, and the engine log.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_mixer.h"

namespace engine {

class OfflineAudioDevice;
class OpeningAudioDevice;

// Names one use of a voice slot; stale handles (the voice ended, the slot moved on) are
// harmless: every call on them is ignored.
struct VoiceHandle {
    static constexpr std::uint16_t kNone = 0xFFFF;
    std::uint16_t voice = kNone;
    std::uint32_t generation = 0;

    bool valid() const { return voice != kNone; }
    bool operator==(const VoiceHandle&) const = default;
};

struct VoiceSettings {
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    MixerGroup group = MixerGroup::Master;
    // Where in the clip to begin.
    double startSeconds = 0.0;
    // How long after `from` the voice begins, to the sample: an instant on the EventClock (a
    // tap's), or unset for now. On an offline device every instant is the next frame mixed.
    double delaySeconds = 0.0;
    std::optional<double> from;
};

class AudioSystem {
public:
    // The sound card (or SDL's silent driver); a silent offline device if SDL has no audio.
    // Opened on a thread of its own when asked, so that the caller's first frames do not wait
    // for it: the device is swapped in by the first update() after it opened, and what plays
    // before then begins as the card starts.
    static std::unique_ptr<AudioSystem> createRealtime(bool openOnThread = false);
    // Renders only when the caller asks, through offline().
    static std::unique_ptr<AudioSystem> createOffline();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Checked values from outside: a warning and nullopt when unusable, a warning and the
    // nearest allowed value when out of range.
    static std::optional<float> checkedVolume(float volume);
    static std::optional<float> checkedPitch(float pitch);

    // An invalid handle (with a log line) when there is no clip, a value is unusable, or all
    // voices are busy: a new sound never cuts one that is sounding.
    VoiceHandle play(const std::shared_ptr<AudioClip>& clip, const VoiceSettings& settings);
    // Fades out over a few milliseconds, then the voice ends.
    void stop(VoiceHandle voice);
    void pause(VoiceHandle voice);
    void resume(VoiceHandle voice);
    void setVolume(VoiceHandle voice, float volume);
    void setPitch(VoiceHandle voice, float pitch);
    void setLoop(VoiceHandle voice, bool loop);
    void setGroup(VoiceHandle voice, MixerGroup group);

    // Started, not paused, not stopped, and not seen to end by update().
    bool isPlaying(VoiceHandle voice) const;
    // Holds its slot: playing, paused or fading out.
    bool isActive(VoiceHandle voice) const;
    // Seconds into the clip, as of the mixer's last buffer.
    double playbackSeconds(VoiceHandle voice) const;

    void setGroupVolume(MixerGroup group, float volume);
    float groupVolume(MixerGroup group) const;

    // Once a frame, on the main thread.
    void update();
    // Application paused: the output goes quiet and the voices hold.
    void setPaused(bool paused);

    // Voices holding a slot (including paused and fading ones).
    int activeVoices() const { return activeVoices_; }
    int voiceCapacity() const { return AudioMixer::kVoiceCount; }
    int sampleRate() const { return device_->sampleRate(); }
    int bufferFrames() const { return device_->bufferFrames(); }
    double latencySeconds() const {
        return static_cast<double>(bufferFrames()) / device_->sampleRate();
    }

    // What the output really is: its buffer, latency and underruns so far (the driver's name
    // is device().driverName()). Cheap enough for every frame of an overlay.
    AudioOutputStats outputStats() const { return device_->stats(); }
    // The engine's own share of tap to sound, measured: for the last kTapLags voices played from
    // an instant (a tap's notes, the calibration's clicks), how much later than that instant plus
    // their delay their first sample was mixed, in seconds; the median, nothing before the first.
    // The output's buffer and latency come after it. No allocation.
    static constexpr std::size_t kTapLags = 16;
    std::optional<double> tapLagMedian() const;
    std::size_t tapLagCount() const { return tapLagCount_; }

    AudioMixer& mixer() { return *mixer_; }
    AudioDevice& device() { return *device_; }
    // Mixes through this device from now on (a measurement's or a test's, made on mixer());
    // the one before is closed first. An offline one is rendered by the engine's frames.
    void useDevice(std::unique_ptr<AudioDevice> device);
    // Null on a realtime system.
    OfflineAudioDevice* offline() { return offline_; }
    // The sound card's buffer: opens the card again when it differs (the voices go on). While
    // the card is still opening, it is opened with this one.
    void useOutputBuffer(int bufferFrames);

private:
    // Commands a slot still owes the mixer, sent in this order once the queue has room.
    enum Pending : std::uint8_t {
        kPendingPlay = 1 << 0,
        kPendingStop = 1 << 1,
        kPendingPause = 1 << 2,  // sends the slot's current paused state
        kPendingVolume = 1 << 3,
        kPendingPitch = 1 << 4,
        kPendingLoop = 1 << 5,
        kPendingGroup = 1 << 6,
    };
    static constexpr std::array<Pending, 7> kSendOrder{kPendingPlay,   kPendingStop,  kPendingPause,
                                                       kPendingVolume, kPendingPitch, kPendingLoop,
                                                       kPendingGroup};

    struct Slot {
        // Keeps the clip alive while the mixer may read it.
        std::shared_ptr<const AudioClip> clip;
        std::uint32_t generation = 0;
        std::uint64_t startFrame = 0;
        std::uint64_t atFrame = 0;
        // Played from an instant, and its first sample not yet seen.
        bool timed = false;
        VoiceSettings settings;
        std::uint8_t pending = 0;
        bool inUse = false;
        bool paused = false;
        bool stopped = false;
    };

    AudioSystem();
    Slot* find(VoiceHandle voice);
    const Slot* find(VoiceHandle voice) const;
    int freeSlot();
    void request(int index, Pending command);
    bool flush(int index);
    MixerCommand commandFor(int index, Pending command) const;
    bool flushGroups();
    void release(int index);
    void noteQueueFull();
    void noteUnderruns();
    void noteTapLag(const Slot& slot, const VoiceStatus& status);
    void adoptOpenedOutput();

    std::unique_ptr<AudioMixer> mixer_;
    std::unique_ptr<AudioDevice> device_;
    OfflineAudioDevice* offline_ = nullptr;
    // The card while it opens; null once it is open.
    OpeningAudioDevice* opening_ = nullptr;
    bool outputPaused_ = false;
    std::array<Slot, AudioMixer::kVoiceCount> slots_{};
    std::array<float, kMixerGroupCount> groupVolumes_{};
    std::uint8_t pendingGroups_ = 0;
    int activeVoices_ = 0;
    int nextSlot_ = 0;
    // One warning per spell of trouble, not one per call.
    bool reportedFull_ = false;
    bool reportedBusy_ = false;
    std::uint64_t underrunsLogged_ = 0;
    double underrunLogAt_ = 0.0;
    std::array<float, kTapLags> tapLags_{};
    std::size_t tapLagCount_ = 0;
    std::size_t nextTapLag_ = 0;
};

}  // namespace engine
