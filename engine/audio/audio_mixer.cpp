#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace engine {
namespace {

constexpr double kFixedOne = 4294967296.0;
constexpr std::uint64_t kOneFrame = std::uint64_t{1} << 32;
// The limiter holds the sum under this level; the soft clip above it keeps a block's first
// samples (before the limiter's gain has come down) from ever passing full scale.
constexpr float kCeiling = 0.9f;
constexpr float kReleaseSeconds = 0.15f;

std::uint64_t stepFor(float pitch, double rateRatio) {
    const auto step = static_cast<std::uint64_t>(std::llround(pitch * rateRatio * kFixedOne));
    return std::max<std::uint64_t>(step, 1);
}

float readSample(const float* data, std::size_t at) {
    return data[at];
}

float readSample(const std::int16_t* data, std::size_t at) {
    return static_cast<float>(data[at]) * AudioClip::kPcm16Scale;
}

constexpr float scaleOf(const float*) {
    return 1.0f;
}

constexpr float scaleOf(const std::int16_t*) {
    return AudioClip::kPcm16Scale;
}

// The weighted sum of the kTaps samples from `from` on, `Stride` samples apart, in four
// running sums the compiler can keep side by side. 16-bit samples are scaled once at the end:
// by a power of two, so the sum is exactly that of their float copies.
template <int Stride, typename Sample>
float filtered(const SincKernel::Taps& taps, const Sample* from) {
    float values[SincKernel::kTaps];
    for (int i = 0; i < SincKernel::kTaps; ++i)
        values[i] = static_cast<float>(from[i * Stride]);
    float sums[4] = {};
    for (int i = 0; i < SincKernel::kTaps; i += 4) {
        for (int k = 0; k < 4; ++k) {
            const float weight = taps.weights[i + k] + taps.slopes[i + k] * taps.blend;
            sums[k] += weight * values[i + k];
        }
    }
    return ((sums[0] + sums[1]) + (sums[2] + sums[3])) * scaleOf(from);
}

// The hot loops run `frames` output frames whose reads all lie inside the clip, so nothing
// here checks bounds; the gain moves by gainStep per frame.

// At pitch 1 of a clip at the output's rate, on a whole frame: each output frame is a clip frame.
template <int Channels, typename Sample>
void copySpan(const Sample* data, std::uint64_t& position, float gain, float gainStep, float* out,
              int frames) {
    const Sample* from = data + static_cast<std::size_t>(position >> 32) * Channels;
    for (int i = 0; i < frames; ++i) {
        if constexpr (Channels == 1) {
            const float sample = readSample(from, static_cast<std::size_t>(i)) * gain;
            out[2 * i] += sample;
            out[2 * i + 1] += sample;
        } else {
            out[2 * i] += readSample(from, static_cast<std::size_t>(2 * i)) * gain;
            out[2 * i + 1] += readSample(from, static_cast<std::size_t>(2 * i + 1)) * gain;
        }
        gain += gainStep;
    }
    position += static_cast<std::uint64_t>(frames) << 32;
}

// Any other step: each output frame is filtered from the kTaps clip frames around it.
template <int Channels, typename Sample>
void sincSpan(const SincKernel& kernel, const Sample* data, std::uint64_t& position,
              std::uint64_t step, float gain, float gainStep, float* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        const std::size_t first = static_cast<std::size_t>(position >> 32) - SincKernel::kBefore;
        const Sample* from = data + first * Channels;
        const auto fraction = static_cast<std::uint32_t>(position);
        float left = 0.0f;
        float right = 0.0f;
        if (fraction == 0) {
            // A whole frame, every other one of a 24 kHz clip: the filter gives that frame.
            left = readSample(from, SincKernel::kBefore * Channels);
            right = Channels == 1 ? left : readSample(from, SincKernel::kBefore * Channels + 1);
        } else {
            const SincKernel::Taps taps = kernel.tapsAt(fraction);
            left = filtered<Channels>(taps, from);
            right = Channels == 1 ? left : filtered<Channels>(taps, from + 1);
        }
        out[2 * i] += left * gain;
        out[2 * i + 1] += right * gain;
        gain += gainStep;
        position += step;
    }
}

// Calls span(channels, data) with the clip's channel count as a constant and its own samples.
template <typename Span>
void withLayout(int channels, const float* floats, const std::int16_t* pcm16, Span&& span) {
    using Mono = std::integral_constant<int, 1>;
    using Stereo = std::integral_constant<int, 2>;
    if (pcm16) {
        channels == 1 ? span(Mono{}, pcm16) : span(Stereo{}, pcm16);
    } else {
        channels == 1 ? span(Mono{}, floats) : span(Stereo{}, floats);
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
    const std::uint64_t mixed =
        framesMixed_.load(std::memory_order_relaxed) + static_cast<std::uint64_t>(frames);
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

float AudioMixer::Voice::read(std::size_t at) const {
    return pcm16 ? readSample(pcm16, at) : readSample(data, at);
}

float AudioMixer::Voice::readAround(std::int64_t frame, std::size_t channel) const {
    const auto length = static_cast<std::int64_t>(frames);
    if (frame < 0 || frame >= length) {
        if (!loop) return 0.0f;
        frame %= length;
        if (frame < 0) frame += length;
    }
    return read(static_cast<std::size_t>(frame) * static_cast<std::size_t>(channels) + channel);
}

// Mixes up to `count` frames of the voice from its position on, as one run of a hot loop or a
// single frame near the clip's ends; returns how many it mixed.
int AudioMixer::mixRun(Voice& voice, float gainStep, float* out, int count) const {
    const std::uint64_t at = voice.position >> 32;
    const auto fit = [&](std::uint64_t frames) {
        return static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(count), frames));
    };
    if (voice.step == kOneFrame && static_cast<std::uint32_t>(voice.position) == 0) {
        count = fit(voice.frames - at);
        withLayout(voice.channels, voice.data, voice.pcm16, [&](auto channels, const auto* data) {
            copySpan<decltype(channels)::value>(data, voice.position, voice.gain, gainStep, out,
                                                count);
        });
        return count;
    }
    if (at >= SincKernel::kBefore && at + SincKernel::kAfter < voice.frames) {
        const std::uint64_t limit = (voice.frames - SincKernel::kAfter) << 32;
        count = fit((limit - voice.position + voice.step - 1) / voice.step);
        withLayout(voice.channels, voice.data, voice.pcm16, [&](auto channels, const auto* data) {
            sincSpan<decltype(channels)::value>(kernel_, data, voice.position, voice.step,
                                                voice.gain, gainStep, out, count);
        });
        return count;
    }
    mixEdgeFrame(voice, out);
    return 1;
}

// One frame whose filter reaches past the clip's start or end.
void AudioMixer::mixEdgeFrame(Voice& voice, float* out) const {
    const SincKernel::Taps taps = kernel_.tapsAt(static_cast<std::uint32_t>(voice.position));
    const std::int64_t first =
        static_cast<std::int64_t>(voice.position >> 32) - SincKernel::kBefore;
    const std::size_t channels = static_cast<std::size_t>(voice.channels);
    for (std::size_t c = 0; c < static_cast<std::size_t>(kChannels); ++c) {
        const std::size_t source = std::min(c, channels - 1);
        float sum = 0.0f;
        for (int i = 0; i < SincKernel::kTaps; ++i)
            sum += taps.weight(i) * voice.readAround(first + i, source);
        out[c] += sum * voice.gain;
    }
    voice.position += voice.step;
}

void AudioMixer::mixVoice(int index, int frames) {
    Voice& voice = voices_[static_cast<std::size_t>(index)];
    retarget(voice);
    const std::uint64_t end = voice.frames << 32;
    int done = 0;
    if (voice.waitFrames > 0) {
        // Not begun yet: stopping it now means it never sounds.
        if (voice.stopping) {
            endVoice(index);
            return;
        }
        const std::uint64_t wait =
            std::min<std::uint64_t>(voice.waitFrames, static_cast<std::uint64_t>(frames));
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
        count = mixRun(voice, gainStep, out, count);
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
