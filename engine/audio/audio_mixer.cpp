#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr double kFixedOne = 4294967296.0;
constexpr float kFractionScale = 1.0f / 4294967296.0f;
// The limiter holds the sum under this level; the soft clip above it keeps a block's first
// samples (before the limiter's gain has come down) from ever passing full scale.
constexpr float kCeiling = 0.9f;
constexpr float kReleaseSeconds = 0.15f;

std::uint64_t stepFor(float pitch, double rateRatio) {
    const auto step = static_cast<std::uint64_t>(std::llround(pitch * rateRatio * kFixedOne));
    return std::max<std::uint64_t>(step, 1);
}

float fractionOf(std::uint64_t position) {
    return static_cast<float>(static_cast<std::uint32_t>(position)) * kFractionScale;
}

float readSample(const float* data, std::size_t at) {
    return data[at];
}

float readSample(const std::int16_t* data, std::size_t at) {
    return static_cast<float>(data[at]) * AudioClip::kPcm16Scale;
}

// The hot loop: `frames` output frames of a voice whose read frame and the one after it both
// lie inside the clip, so nothing here checks bounds. The gain moves by gainStep per frame.
template <int Channels, typename Sample>
void mixSpan(const Sample* data, std::uint64_t& position, std::uint64_t step, float gain,
             float gainStep, float* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        const std::size_t at = static_cast<std::size_t>(position >> 32) * Channels;
        const float fraction = fractionOf(position);
        if constexpr (Channels == 1) {
            const float a = readSample(data, at);
            const float sample = (a + (readSample(data, at + 1) - a) * fraction) * gain;
            out[2 * i] += sample;
            out[2 * i + 1] += sample;
        } else {
            const float left = readSample(data, at);
            const float right = readSample(data, at + 1);
            out[2 * i] += (left + (readSample(data, at + 2) - left) * fraction) * gain;
            out[2 * i + 1] += (right + (readSample(data, at + 3) - right) * fraction) * gain;
        }
        gain += gainStep;
        position += step;
    }
}

// Identity below the ceiling, then bends smoothly toward ±1; anything not finite is silenced.
float softClip(float x) {
    const float magnitude = std::fabs(x);
    if (magnitude <= kCeiling) return x;
    if (std::isnan(x)) return 0.0f;
    const float bent =
        kCeiling + (1.0f - kCeiling) * std::tanh((magnitude - kCeiling) / (1.0f - kCeiling));
    return std::copysign(bent, x);
}

}  // namespace

const char* mixerGroupName(MixerGroup group) {
    switch (group) {
        case MixerGroup::Master:
            return "Master";
        case MixerGroup::Game:
            return "Game";
        case MixerGroup::Music:
            return "Music";
        case MixerGroup::Effects:
            return "Effects";
    }
    return "?";
}

AudioMixer::AudioMixer() {
    groupVolumes_.fill(1.0f);
}

VoiceStatus AudioMixer::voiceStatus(int voice) const {
    if (voice < 0 || voice >= kVoiceCount) return {};
    const PublishedVoice& published = published_[static_cast<std::size_t>(voice)];
    const std::uint64_t state = published.state.load(std::memory_order_acquire);
    VoiceStatus status;
    status.generation = static_cast<std::uint32_t>(state >> 8);
    status.phase = static_cast<VoicePhase>(state & 0xFF);
    status.frame = published.frame.load(std::memory_order_relaxed);
    status.beganFrame = published.began.load(std::memory_order_relaxed);
    return status;
}

void AudioMixer::render(float* out, int frames) {
    if (!out || frames <= 0) return;
    applyCommands();
    const std::uint64_t mixed = framesMixed_.load(std::memory_order_relaxed) + static_cast<std::uint64_t>(frames);
    while (frames > 0) {
        const int block = std::min(frames, kBlockFrames);
        mixBlock(out, block);
        out += block * kChannels;
        frames -= block;
    }
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (!voices_[i].active) continue;
        published_[i].frame.store(voices_[i].position >> 32, std::memory_order_relaxed);
    }
    framesMixed_.store(mixed, std::memory_order_release);
}

void AudioMixer::applyCommands() {
    // Bounded by the queue's capacity: the producer cannot outrun one pass by more than that.
    for (std::size_t i = 0; i < kCommandCapacity; ++i) {
        const std::optional<MixerCommand> command = commands_.pop();
        if (!command) return;
        apply(*command);
    }
}

void AudioMixer::apply(const MixerCommand& command) {
    if (command.type == MixerCommand::Type::SetGroupVolume) {
        groupVolumes_[static_cast<std::size_t>(command.group)] = command.volume;
        return;
    }
    if (command.voice >= kVoiceCount) return;
    if (command.type == MixerCommand::Type::Play) {
        startVoice(command);
        return;
    }
    Voice& voice = voices_[command.voice];
    if (!voice.active || voice.generation != command.generation) return;
    switch (command.type) {
        case MixerCommand::Type::Stop:
            voice.stopping = true;
            break;
        case MixerCommand::Type::Pause:
            voice.paused = true;
            break;
        case MixerCommand::Type::Resume:
            voice.paused = false;
            break;
        case MixerCommand::Type::SetVolume:
            voice.volume = command.volume;
            break;
        case MixerCommand::Type::SetPitch:
            voice.step = stepFor(command.pitch, voice.rateRatio);
            break;
        case MixerCommand::Type::SetLoop:
            voice.loop = command.loop;
            break;
        case MixerCommand::Type::SetGroup:
            voice.group = command.group;
            break;
        default:
            break;
    }
}

void AudioMixer::startVoice(const MixerCommand& command) {
    if (!command.clip) return;
    const AudioClip& clip = *command.clip;
    Voice& voice = voices_[command.voice];
    voice = Voice{};
    voice.data = clip.floatData();
    voice.pcm16 = clip.pcm16Data();
    voice.frames = clip.frames();
    voice.channels = clip.channels();
    voice.rateRatio = static_cast<double>(clip.sampleRate()) / kSampleRate;
    voice.step = stepFor(command.pitch, voice.rateRatio);
    voice.generation = command.generation;
    voice.volume = command.volume;
    voice.group = command.group;
    voice.loop = command.loop;
    const std::uint64_t mixed = framesMixed_.load(std::memory_order_relaxed);
    voice.waitFrames = command.atFrame > mixed ? command.atFrame - mixed : 0;
    voice.active = true;

    std::uint64_t start = command.startFrame;
    if (start >= voice.frames) {
        if (!voice.loop) {
            endVoice(command.voice);
            return;
        }
        start %= voice.frames;
    }
    voice.position = start << 32;
    // From the top a clip starts at full gain, its own attack shapes it; from the middle it
    // fades in so the cut does not click.
    voice.gain = start == 0 ? targetGain(voice) : 0.0f;
    voice.rampTarget = voice.gain;
    published_[command.voice].began.store(mixed + voice.waitFrames, std::memory_order_relaxed);
    publish(command.voice, VoicePhase::Sounding);
}

float AudioMixer::targetGain(const Voice& voice) const {
    if (voice.stopping || voice.paused) return 0.0f;
    float gain = voice.volume * groupVolumes_[static_cast<std::size_t>(voice.group)];
    if (voice.group != MixerGroup::Master) {
        gain *= groupVolumes_[static_cast<std::size_t>(MixerGroup::Master)];
    }
    return gain;
}

void AudioMixer::retarget(Voice& voice) const {
    const float target = targetGain(voice);
    if (target == voice.rampTarget) return;
    voice.rampTarget = target;
    voice.rampLeft = kRampFrames;
    voice.gainStep = (target - voice.gain) / kRampFrames;
}

void AudioMixer::mixBlock(float* out, int frames) {
    std::fill(mix_.begin(), mix_.begin() + frames * kChannels, 0.0f);
    for (int i = 0; i < kVoiceCount; ++i) {
        if (voices_[static_cast<std::size_t>(i)].active) mixVoice(i, frames);
    }
    limitInto(out, frames);
}

template <typename Sample>
void AudioMixer::mixFrom(Voice& voice, const Sample* data, float gainStep, float* out, int count) {
    if (voice.channels == 1) {
        mixSpan<1>(data, voice.position, voice.step, voice.gain, gainStep, out, count);
    } else {
        mixSpan<2>(data, voice.position, voice.step, voice.gain, gainStep, out, count);
    }
}

float AudioMixer::Voice::read(std::size_t at) const {
    return pcm16 ? readSample(pcm16, at) : readSample(data, at);
}

void AudioMixer::mixVoice(int index, int frames) {
    Voice& voice = voices_[static_cast<std::size_t>(index)];
    retarget(voice);
    const std::uint64_t end = voice.frames << 32;
    const std::uint64_t lastFrame = (voice.frames - 1) << 32;
    int done = 0;
    if (voice.waitFrames > 0) {
        // Not begun yet: stopping it now means it never sounds.
        if (voice.stopping) {
            endVoice(index);
            return;
        }
        const std::uint64_t wait = std::min<std::uint64_t>(voice.waitFrames, static_cast<std::uint64_t>(frames));
        voice.waitFrames -= wait;
        done = static_cast<int>(wait);
    }
    while (done < frames) {
        if (voice.rampLeft == 0 && voice.rampTarget == 0.0f) {
            if (voice.stopping) {
                endVoice(index);
                return;
            }
            if (voice.paused) return;
            // Silent but running (volume 0): keep the clip's time without mixing it.
            voice.position += static_cast<std::uint64_t>(frames - done) * voice.step;
            if (voice.position >= end) wrapOrEnd(index);
            return;
        }
        if (voice.position >= end && !wrapOrEnd(index)) return;

        int count = frames - done;
        if (voice.rampLeft > 0) count = std::min(count, voice.rampLeft);
        const float gainStep = voice.rampLeft > 0 ? voice.gainStep : 0.0f;
        float* out = mix_.data() + done * kChannels;
        if (voice.position < lastFrame) {
            const std::uint64_t inside = (lastFrame - voice.position + voice.step - 1) / voice.step;
            count = static_cast<int>(
                std::min<std::uint64_t>(static_cast<std::uint64_t>(count), inside));
            if (voice.pcm16) {
                mixFrom(voice, voice.pcm16, gainStep, out, count);
            } else {
                mixFrom(voice, voice.data, gainStep, out, count);
            }
        } else {
            // The clip's last frame: interpolate toward its first frame when looping, else hold.
            count = 1;
            const std::size_t at = static_cast<std::size_t>(voice.position >> 32);
            const std::size_t next = voice.loop ? 0 : at;
            const float fraction = fractionOf(voice.position);
            const std::size_t channels = static_cast<std::size_t>(voice.channels);
            for (std::size_t c = 0; c < static_cast<std::size_t>(kChannels); ++c) {
                const std::size_t source = std::min(c, channels - 1);
                const float a = voice.read(at * channels + source);
                const float b = voice.read(next * channels + source);
                out[c] += (a + (b - a) * fraction) * voice.gain;
            }
            voice.position += voice.step;
        }
        if (voice.rampLeft > 0) {
            voice.rampLeft -= count;
            voice.gain = voice.rampLeft == 0 ? voice.rampTarget : voice.gain + gainStep * count;
        }
        done += count;
    }
}

// At or past the clip's end: a looping voice wraps (true), any other voice ends (false).
bool AudioMixer::wrapOrEnd(int index) {
    Voice& voice = voices_[static_cast<std::size_t>(index)];
    if (!voice.loop) {
        endVoice(index);
        return false;
    }
    voice.position %= voice.frames << 32;
    return true;
}

void AudioMixer::endVoice(int index) {
    Voice& voice = voices_[static_cast<std::size_t>(index)];
    voice.active = false;
    voice.position = std::min(voice.position, voice.frames << 32);
    publish(index, VoicePhase::Ended);
}

void AudioMixer::publish(int index, VoicePhase phase) {
    const Voice& voice = voices_[static_cast<std::size_t>(index)];
    PublishedVoice& published = published_[static_cast<std::size_t>(index)];
    published.frame.store(voice.position >> 32, std::memory_order_relaxed);
    published.state.store(
        (static_cast<std::uint64_t>(voice.generation) << 8) | static_cast<std::uint64_t>(phase),
        std::memory_order_release);
}

// A block-rate limiter: the gain drops within one block to hold the peak under the ceiling
// and recovers over kReleaseSeconds. Transparent while the sum stays under the ceiling.
void AudioMixer::limitInto(float* out, int frames) {
    const int samples = frames * kChannels;
    float peak = 0.0f;
    for (int i = 0; i < samples; ++i)
        peak = std::max(peak, std::fabs(mix_[i]));
    const float wanted = peak > kCeiling ? kCeiling / peak : 1.0f;
    float next = wanted;
    if (wanted > limiterGain_) {
        const float release =
            1.0f - std::exp(-static_cast<float>(frames) / (kReleaseSeconds * kSampleRate));
        next = limiterGain_ + (wanted - limiterGain_) * release;
        if (wanted - next < 1e-4f) next = wanted;
    }
    const float gainStep = (next - limiterGain_) / static_cast<float>(frames);
    float gain = limiterGain_;
    for (int frame = 0; frame < frames; ++frame) {
        gain += gainStep;
        const int at = frame * kChannels;
        out[at] = softClip(mix_[at] * gain);
        out[at + 1] = softClip(mix_[at + 1] * gain);
    }
    limiterGain_ = next;
}

}  // namespace engine
