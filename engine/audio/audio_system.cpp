#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/offline_audio_device.h"
#include "engine/audio/opening_audio_device.h"
#include "engine/audio/sdl_audio_device.h"
#include "engine/core/log.h"
#include "engine/input/event_clock.h"

namespace engine {
namespace {

bool isKnownGroup(MixerGroup group) {
    if (static_cast<std::size_t>(group) < kMixerGroupCount) return true;
    Log::warning("Unknown mixer group " + std::to_string(static_cast<int>(group)) + "; ignored");
    return false;
}

std::uint64_t startFrameFor(double seconds, const AudioClip& clip, bool loop) {
    if (!std::isfinite(seconds) || seconds < 0.0) {
        Log::warning("Start time " + std::to_string(seconds) + " s for '" + clip.name() +
                     "' is not usable; playing from the top");
        return 0;
    }
    const double frames = static_cast<double>(clip.frames());
    double frame = std::floor(seconds * clip.sampleRate());
    frame = loop ? std::fmod(frame, frames) : std::min(frame, frames);
    return static_cast<std::uint64_t>(frame);
}

}  // namespace

AudioSystem::AudioSystem() : mixer_(std::make_unique<AudioMixer>()) {
    groupVolumes_.fill(1.0f);
}

AudioSystem::~AudioSystem() {
    // The device goes first: once it is closed no thread reads the mixer or the clips.
    device_.reset();
    mixer_.reset();
}

namespace {

std::unique_ptr<AudioDevice> soundOff(AudioMixer& mixer) {
    Log::warning("Sound is off: the mix is made but goes nowhere");
    auto offline = std::make_unique<OfflineAudioDevice>(mixer);
    offline->setKeepSamples(false);
    return offline;
}

}  // namespace

std::unique_ptr<AudioSystem> AudioSystem::createRealtime(bool openOnThread) {
    std::unique_ptr<AudioSystem> system(new AudioSystem());
    if (openOnThread) {
        auto opening =
            OpeningAudioDevice::start(*system->mixer_, SdlAudioDevice::kDefaultBufferFrames);
        if (opening) {
            system->opening_ = opening.get();
            system->device_ = std::move(opening);
            return system;
        }
    }
    std::unique_ptr<AudioDevice> device = SdlAudioDevice::open(*system->mixer_);
    system->useDevice(device ? std::move(device) : soundOff(*system->mixer_));
    return system;
}

void AudioSystem::adoptOpenedOutput() {
    const int wanted = opening_->stats().requestedBufferFrames;
    std::unique_ptr<AudioDevice> opened = opening_->take();
    const bool open = opened != nullptr;
    useDevice(open ? std::move(opened) : soundOff(*mixer_));
    // It came paused: the card starts now, with whatever was played while it opened.
    device_->setPaused(outputPaused_);
    if (open) useOutputBuffer(wanted);
}

void AudioSystem::useOutputBuffer(int bufferFrames) {
    if (opening_) {
        opening_->setBufferFrames(bufferFrames);
        return;
    }
    const bool sameBuffer = device_->stats().requestedBufferFrames == bufferFrames;
    if (!dynamic_cast<SdlAudioDevice*>(device_.get()) || sameBuffer) return;
    // Opened paused, so that only one device ever pulls the mixer.
    std::unique_ptr<SdlAudioDevice> device = SdlAudioDevice::open(*mixer_, bufferFrames, false);
    if (!device) return;
    useDevice(std::move(device));
    device_->setPaused(outputPaused_);
}

std::unique_ptr<AudioSystem> AudioSystem::createOffline() {
    std::unique_ptr<AudioSystem> system(new AudioSystem());
    auto offline = std::make_unique<OfflineAudioDevice>(*system->mixer_);
    system->offline_ = offline.get();
    system->device_ = std::move(offline);
    return system;
}

void AudioSystem::useDevice(std::unique_ptr<AudioDevice> device) {
    if (!device) return;
    device_.reset();
    opening_ = nullptr;
    offline_ = dynamic_cast<OfflineAudioDevice*>(device.get());
    device_ = std::move(device);
    underrunsLogged_ = 0;
}

std::optional<float> AudioSystem::checkedVolume(float volume) {
    if (!std::isfinite(volume)) {
        Log::warning("Volume " + std::to_string(volume) + " is not a number; ignored");
        return std::nullopt;
    }
    const float clamped = std::clamp(volume, 0.0f, AudioMixer::kMaxVolume);
    if (clamped != volume) {
        Log::warning("Volume " + std::to_string(volume) + " is out of range; using " +
                     std::to_string(clamped));
    }
    return clamped;
}

std::optional<float> AudioSystem::checkedPitch(float pitch) {
    if (!std::isfinite(pitch) || pitch <= 0.0f) {
        Log::warning("Pitch " + std::to_string(pitch) + " is not playable; ignored");
        return std::nullopt;
    }
    const float clamped = std::clamp(pitch, AudioMixer::kMinPitch, AudioMixer::kMaxPitch);
    if (clamped != pitch) {
        Log::warning("Pitch " + std::to_string(pitch) + " is out of range; using " +
                     std::to_string(clamped));
    }
    return clamped;
}

VoiceHandle AudioSystem::play(const std::shared_ptr<AudioClip>& clip,
                              const VoiceSettings& settings) {
    if (!clip) {
        Log::warning("Asked to play without a clip");
        return {};
    }
    const std::optional<float> volume = checkedVolume(settings.volume);
    const std::optional<float> pitch = checkedPitch(settings.pitch);
    if (!volume || !pitch || !isKnownGroup(settings.group)) return {};
    const int index = freeSlot();
    if (index < 0) {
        if (!reportedBusy_) {
            Log::warning("All " + std::to_string(AudioMixer::kVoiceCount) + " voices are busy; '" +
                         clip->name() + "' is not played");
            reportedBusy_ = true;
        }
        return {};
    }
    Slot& slot = slots_[static_cast<std::size_t>(index)];
    slot.clip = clip;
    ++slot.generation;
    slot.settings = settings;
    slot.settings.volume = *volume;
    slot.settings.pitch = *pitch;
    slot.startFrame = startFrameFor(settings.startSeconds, *clip, settings.loop);
    const std::uint64_t delayFrames =
        settings.delaySeconds > 0.0 && std::isfinite(settings.delaySeconds)
            ? static_cast<std::uint64_t>(std::llround(settings.delaySeconds * AudioMixer::kSampleRate))
            : 0;
    const bool fromInstant = settings.from && std::isfinite(*settings.from);
    slot.atFrame = (fromInstant ? device_->frameAt(*settings.from) : device_->frameNow()) + delayFrames;
    slot.timed = fromInstant;
    slot.pending = 0;
    slot.inUse = true;
    slot.paused = false;
    slot.stopped = false;
    ++activeVoices_;
    request(index, kPendingPlay);
    return VoiceHandle{static_cast<std::uint16_t>(index), slot.generation};
}

void AudioSystem::stop(VoiceHandle voice) {
    Slot* slot = find(voice);
    if (!slot || slot->stopped) return;
    slot->stopped = true;
    request(voice.voice, kPendingStop);
}

void AudioSystem::pause(VoiceHandle voice) {
    Slot* slot = find(voice);
    if (!slot || slot->stopped || slot->paused) return;
    slot->paused = true;
    request(voice.voice, kPendingPause);
}

void AudioSystem::resume(VoiceHandle voice) {
    Slot* slot = find(voice);
    if (!slot || slot->stopped || !slot->paused) return;
    slot->paused = false;
    request(voice.voice, kPendingPause);
}

void AudioSystem::setVolume(VoiceHandle voice, float volume) {
    Slot* slot = find(voice);
    if (!slot || slot->stopped) return;
    const std::optional<float> checked = checkedVolume(volume);
    if (!checked || *checked == slot->settings.volume) return;
    slot->settings.volume = *checked;
    request(voice.voice, kPendingVolume);
}

void AudioSystem::setPitch(VoiceHandle voice, float pitch) {
    Slot* slot = find(voice);
    if (!slot || slot->stopped) return;
    const std::optional<float> checked = checkedPitch(pitch);
    if (!checked || *checked == slot->settings.pitch) return;
    slot->settings.pitch = *checked;
    request(voice.voice, kPendingPitch);
}

void AudioSystem::setLoop(VoiceHandle voice, bool loop) {
    Slot* slot = find(voice);
    if (!slot || slot->stopped || slot->settings.loop == loop) return;
    slot->settings.loop = loop;
    request(voice.voice, kPendingLoop);
}

void AudioSystem::setGroup(VoiceHandle voice, MixerGroup group) {
    Slot* slot = find(voice);
    if (!slot || slot->stopped || !isKnownGroup(group) || slot->settings.group == group) return;
    slot->settings.group = group;
    request(voice.voice, kPendingGroup);
}

bool AudioSystem::isPlaying(VoiceHandle voice) const {
    const Slot* slot = find(voice);
    return slot && !slot->stopped && !slot->paused;
}

bool AudioSystem::isActive(VoiceHandle voice) const {
    return find(voice) != nullptr;
}

double AudioSystem::playbackSeconds(VoiceHandle voice) const {
    const Slot* slot = find(voice);
    if (!slot) return 0.0;
    const VoiceStatus status = mixer_->voiceStatus(voice.voice);
    const std::uint64_t frame =
        status.generation == slot->generation ? status.frame : slot->startFrame;
    return static_cast<double>(frame) / slot->clip->sampleRate();
}

void AudioSystem::setGroupVolume(MixerGroup group, float volume) {
    if (!isKnownGroup(group)) return;
    const std::optional<float> checked = checkedVolume(volume);
    if (!checked) return;
    groupVolumes_[static_cast<std::size_t>(group)] = *checked;
    pendingGroups_ |= static_cast<std::uint8_t>(1u << static_cast<unsigned>(group));
    flushGroups();
}

float AudioSystem::groupVolume(MixerGroup group) const {
    if (static_cast<std::size_t>(group) >= kMixerGroupCount) return 0.0f;
    return groupVolumes_[static_cast<std::size_t>(group)];
}

void AudioSystem::update() {
    if (opening_ && opening_->finished()) adoptOpenedOutput();
    bool allSent = flushGroups();
    for (int i = 0; i < AudioMixer::kVoiceCount; ++i) {
        Slot& slot = slots_[static_cast<std::size_t>(i)];
        if (!slot.inUse) continue;
        if (slot.pending != 0 && !flush(i)) allSent = false;
        if (!slot.inUse) continue;
        const VoiceStatus status = mixer_->voiceStatus(i);
        if (slot.timed && status.generation == slot.generation && status.phase != VoicePhase::Idle) {
            noteTapLag(slot, status);
            slot.timed = false;
        }
        if (status.generation == slot.generation && status.phase == VoicePhase::Ended) release(i);
    }
    if (allSent) reportedFull_ = false;
    noteUnderruns();
}

void AudioSystem::noteTapLag(const Slot& slot, const VoiceStatus& status) {
    const double late = static_cast<double>(status.beganFrame) - static_cast<double>(slot.atFrame);
    tapLags_[nextTapLag_] = static_cast<float>(late / AudioMixer::kSampleRate);
    nextTapLag_ = (nextTapLag_ + 1) % kTapLags;
    tapLagCount_ = std::min(tapLagCount_ + 1, kTapLags);
}

std::optional<double> AudioSystem::tapLagMedian() const {
    if (tapLagCount_ == 0) return std::nullopt;
    std::array<float, kTapLags> sorted = tapLags_;
    const auto end = sorted.begin() + static_cast<std::ptrdiff_t>(tapLagCount_);
    std::sort(sorted.begin(), end);
    const std::size_t middle = tapLagCount_ / 2;
    return tapLagCount_ % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
}

// The audio thread cannot log: the count is read here, and told at most every few seconds.
void AudioSystem::noteUnderruns() {
    constexpr double kLogEverySeconds = 5.0;
    const std::uint64_t underruns = device_->stats().underruns;
    if (underruns == underrunsLogged_) return;
    const double now = EventClock::now();
    if (underrunsLogged_ != 0 && now - underrunLogAt_ < kLogEverySeconds) return;
    Log::warning("Audio output ran dry " + std::to_string(underruns - underrunsLogged_) +
                 " time(s) (" + std::to_string(underruns) + " in all, " +
                 std::to_string(device_->bufferFrames()) + "-frame buffer)");
    underrunsLogged_ = underruns;
    underrunLogAt_ = now;
}

void AudioSystem::setPaused(bool paused) {
    outputPaused_ = paused;
    device_->setPaused(paused);
}

AudioSystem::Slot* AudioSystem::find(VoiceHandle voice) {
    return const_cast<Slot*>(static_cast<const AudioSystem*>(this)->find(voice));
}

const AudioSystem::Slot* AudioSystem::find(VoiceHandle voice) const {
    if (voice.voice >= AudioMixer::kVoiceCount) return nullptr;
    const Slot& slot = slots_[voice.voice];
    return slot.inUse && slot.generation == voice.generation ? &slot : nullptr;
}

// Searches on from the last slot handed out, so a slot just freed rests a while.
int AudioSystem::freeSlot() {
    for (int step = 0; step < AudioMixer::kVoiceCount; ++step) {
        const int index = (nextSlot_ + step) % AudioMixer::kVoiceCount;
        if (!slots_[static_cast<std::size_t>(index)].inUse) {
            nextSlot_ = (index + 1) % AudioMixer::kVoiceCount;
            return index;
        }
    }
    return -1;
}

void AudioSystem::request(int index, Pending command) {
    slots_[static_cast<std::size_t>(index)].pending |= command;
    flush(index);
}

// Sends what the slot owes the mixer; false when the queue filled up on the way. The pending
// commands describe the slot's current state, so sending them late still ends up right.
bool AudioSystem::flush(int index) {
    Slot& slot = slots_[static_cast<std::size_t>(index)];
    if ((slot.pending & kPendingPlay) && (slot.pending & kPendingStop)) {
        // Stopped before the mixer ever heard of it.
        release(index);
        return true;
    }
    for (const Pending command : kSendOrder) {
        if (!(slot.pending & command)) continue;
        if (!mixer_->submit(commandFor(index, command))) {
            noteQueueFull();
            return false;
        }
        slot.pending &= static_cast<std::uint8_t>(~command);
        // A Play carries the settings as they are now.
        if (command == kPendingPlay) {
            slot.pending &= static_cast<std::uint8_t>(
                ~(kPendingVolume | kPendingPitch | kPendingLoop | kPendingGroup));
        }
    }
    return true;
}

MixerCommand AudioSystem::commandFor(int index, Pending command) const {
    const Slot& slot = slots_[static_cast<std::size_t>(index)];
    MixerCommand out;
    out.voice = static_cast<std::uint16_t>(index);
    out.generation = slot.generation;
    out.volume = slot.settings.volume;
    out.pitch = slot.settings.pitch;
    out.loop = slot.settings.loop;
    out.group = slot.settings.group;
    switch (command) {
        case kPendingPlay:
            out.type = MixerCommand::Type::Play;
            out.clip = slot.clip.get();
            out.startFrame = slot.startFrame;
            out.atFrame = slot.atFrame;
            break;
        case kPendingStop:
            out.type = MixerCommand::Type::Stop;
            break;
        case kPendingPause:
            out.type = slot.paused ? MixerCommand::Type::Pause : MixerCommand::Type::Resume;
            break;
        case kPendingVolume:
            out.type = MixerCommand::Type::SetVolume;
            break;
        case kPendingPitch:
            out.type = MixerCommand::Type::SetPitch;
            break;
        case kPendingLoop:
            out.type = MixerCommand::Type::SetLoop;
            break;
        case kPendingGroup:
            out.type = MixerCommand::Type::SetGroup;
            break;
    }
    return out;
}

bool AudioSystem::flushGroups() {
    for (std::size_t group = 0; group < kMixerGroupCount; ++group) {
        const auto bit = static_cast<std::uint8_t>(1u << group);
        if (!(pendingGroups_ & bit)) continue;
        MixerCommand command;
        command.type = MixerCommand::Type::SetGroupVolume;
        command.group = static_cast<MixerGroup>(group);
        command.volume = groupVolumes_[group];
        if (!mixer_->submit(command)) {
            noteQueueFull();
            return false;
        }
        pendingGroups_ &= static_cast<std::uint8_t>(~bit);
    }
    return true;
}

void AudioSystem::release(int index) {
    Slot& slot = slots_[static_cast<std::size_t>(index)];
    slot.clip.reset();
    slot.inUse = false;
    slot.pending = 0;
    --activeVoices_;
    reportedBusy_ = false;
}

void AudioSystem::noteQueueFull() {
    if (reportedFull_) return;
    Log::warning("The audio command queue is full; sound changes wait for the mixer");
    reportedFull_ = true;
}

}  // namespace engine
