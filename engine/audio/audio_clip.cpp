#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr std::uint16_t kTagPcm = 1;
constexpr std::uint16_t kTagFloat = 3;
constexpr std::uint16_t kTagExtensible = 0xFFFE;

// Every read is bounds-checked by the caller against the span it was given; these only
// assemble little-endian values from bytes known to be there.
std::uint16_t readU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t readU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool hasId(const std::uint8_t* p, std::string_view id) {
    return std::equal(id.begin(), id.end(), p,
                      [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

struct WavFormat {
    std::uint16_t tag = 0;
    int channels = 0;
    std::uint32_t sampleRate = 0;
    int blockAlign = 0;
    int bits = 0;
};

struct Span {
    std::size_t offset = 0;
    std::size_t size = 0;
};

struct WavChunks {
    std::optional<Span> format;
    std::optional<Span> data;
};

void logBadWav(const std::string& name, std::string_view why) {
    Log::error("WAV '" + name + "' is not played: " + std::string(why));
}

// Walks the RIFF chunk list; a chunk that claims more bytes than the file holds ends the walk
// with an error instead of a read past the end.
std::optional<WavChunks> findChunks(const std::vector<std::uint8_t>& bytes,
                                    const std::string& name) {
    if (bytes.size() < 12) {
        logBadWav(name, "too short for a RIFF header (" + std::to_string(bytes.size()) + " bytes)");
        return std::nullopt;
    }
    if (!hasId(bytes.data(), "RIFF") || !hasId(bytes.data() + 8, "WAVE")) {
        logBadWav(name, "not a RIFF WAVE file");
        return std::nullopt;
    }
    WavChunks chunks;
    const std::size_t end = bytes.size();
    std::size_t pos = 12;
    while (end - pos >= 8) {
        const std::uint8_t* header = bytes.data() + pos;
        const std::size_t size = readU32(header + 4);
        const std::size_t body = pos + 8;
        if (size > end - body) {
            logBadWav(name, "chunk '" + std::string(reinterpret_cast<const char*>(header), 4) +
                                "' claims " + std::to_string(size) + " bytes but only " +
                                std::to_string(end - body) + " remain");
            return std::nullopt;
        }
        if (hasId(header, "fmt ") && !chunks.format) chunks.format = Span{body, size};
        if (hasId(header, "data") && !chunks.data) chunks.data = Span{body, size};
        // Chunks are padded to an even length; a missing pad byte after the last one is fine.
        pos = body + size + (size & 1);
        if (pos > end) break;
    }
    if (!chunks.format) {
        logBadWav(name, "no format chunk");
        return std::nullopt;
    }
    if (!chunks.data) {
        logBadWav(name, "no data chunk");
        return std::nullopt;
    }
    return chunks;
}

std::optional<WavFormat> readFormat(const std::vector<std::uint8_t>& bytes, Span span,
                                    const std::string& name) {
    if (span.size < 16) {
        logBadWav(name, "format chunk of " + std::to_string(span.size) + " bytes is too short");
        return std::nullopt;
    }
    const std::uint8_t* p = bytes.data() + span.offset;
    WavFormat format;
    format.tag = readU16(p);
    format.channels = readU16(p + 2);
    format.sampleRate = readU32(p + 4);
    format.blockAlign = readU16(p + 12);
    format.bits = readU16(p + 14);
    // The extensible layout names the real sample type in the first two bytes of its GUID.
    if (format.tag == kTagExtensible) {
        if (span.size < 40) {
            logBadWav(name, "extensible format chunk is too short");
            return std::nullopt;
        }
        format.tag = readU16(p + 24);
    }
    if (format.channels < 1 || format.channels > 2) {
        logBadWav(name, std::to_string(format.channels) +
                            " channels; only mono and stereo clips are played");
        return std::nullopt;
    }
    if (format.sampleRate < static_cast<std::uint32_t>(AudioClip::kMinSampleRate) ||
        format.sampleRate > static_cast<std::uint32_t>(AudioClip::kMaxSampleRate)) {
        logBadWav(name, "sample rate " + std::to_string(format.sampleRate) + " Hz is out of range");
        return std::nullopt;
    }
    const bool supported = (format.tag == kTagPcm && (format.bits == 16 || format.bits == 24)) ||
                           (format.tag == kTagFloat && format.bits == 32);
    if (!supported) {
        logBadWav(name, "unsupported sample format (tag " + std::to_string(format.tag) + ", " +
                            std::to_string(format.bits) + " bits)");
        return std::nullopt;
    }
    if (format.blockAlign != format.channels * format.bits / 8) {
        logBadWav(name, "frame size " + std::to_string(format.blockAlign) +
                            " does not match the sample format");
        return std::nullopt;
    }
    return format;
}

// 24-bit PCM or 32-bit float; 16-bit files are kept as they are (AudioClip::decodeWav).
float decodeSample(const std::uint8_t* p, const WavFormat& format) {
    switch (format.bits) {
        case 24: {
            // Shift the three bytes to the top of 32 bits so the sign comes along.
            const std::uint32_t raw = (static_cast<std::uint32_t>(p[0]) << 8) |
                                      (static_cast<std::uint32_t>(p[1]) << 16) |
                                      (static_cast<std::uint32_t>(p[2]) << 24);
            return static_cast<float>(static_cast<std::int32_t>(raw)) / 2147483648.0f;
        }
        default:
            return std::bit_cast<float>(readU32(p));
    }
}

void appendU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void appendU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
}

void appendId(std::vector<std::uint8_t>& out, std::string_view id) {
    out.insert(out.end(), id.begin(), id.end());
}

float finiteOrSilent(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

}  // namespace

bool AudioClip::layoutFits(std::size_t sampleCount, int channels, int sampleRate,
                           const std::string& name) {
    if (channels < 1 || channels > 2) {
        Log::error("Clip '" + name + "' has " + std::to_string(channels) +
                   " channels; only mono and stereo clips are played");
        return false;
    }
    if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate) {
        Log::error("Clip '" + name + "' has an out-of-range sample rate of " +
                   std::to_string(sampleRate) + " Hz");
        return false;
    }
    if (sampleCount == 0 || sampleCount % static_cast<std::size_t>(channels) != 0) {
        Log::error("Clip '" + name + "' needs a whole, non-zero number of frames (" +
                   std::to_string(sampleCount) + " samples given)");
        return false;
    }
    if (sampleCount / static_cast<std::size_t>(channels) > kMaxFrames) {
        Log::error("Clip '" + name + "' is too long to play");
        return false;
    }
    return true;
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::vector<float> samples, int channels,
                                                  int sampleRate, std::string name) {
    if (!layoutFits(samples.size(), channels, sampleRate, name)) return nullptr;
    // The mixer trusts its input; one bad sample would otherwise poison the whole output.
    std::transform(samples.begin(), samples.end(), samples.begin(), finiteOrSilent);
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(samples), {}, channels, sampleRate, std::move(name)));
}

std::vector<float> AudioClip::toFloats() const {
    if (!floats_.empty()) return floats_;
    std::vector<float> out(pcm16_.size());
    for (std::size_t i = 0; i < pcm16_.size(); ++i)
        out[i] = static_cast<float>(pcm16_[i]) * kPcm16Scale;
    return out;
}

std::shared_ptr<AudioClip> AudioClip::decodeWav(const std::vector<std::uint8_t>& bytes,
                                                std::string name) {
    const std::optional<WavChunks> chunks = findChunks(bytes, name);
    if (!chunks) return nullptr;
    const std::optional<WavFormat> format = readFormat(bytes, *chunks->format, name);
    if (!format) return nullptr;

    const std::size_t blockAlign = static_cast<std::size_t>(format->blockAlign);
    const std::size_t frames = chunks->data->size / blockAlign;
    if (chunks->data->size % blockAlign != 0) {
        Log::warning("WAV '" + name + "' ends inside a frame; the partial frame is dropped");
    }
    if (frames == 0) {
        logBadWav(name, "no samples");
        return nullptr;
    }
    if (frames > kMaxFrames) {
        logBadWav(name, "too long to play");
        return nullptr;
    }
    const std::size_t sampleCount = frames * static_cast<std::size_t>(format->channels);
    const std::size_t bytesPerSample = static_cast<std::size_t>(format->bits / 8);
    const std::uint8_t* data = bytes.data() + chunks->data->offset;
    const int sampleRate = static_cast<int>(format->sampleRate);
    if (format->tag == kTagPcm && format->bits == 16) {
        std::vector<std::int16_t> pcm16(sampleCount);
        for (std::size_t i = 0; i < sampleCount; ++i) {
            pcm16[i] = static_cast<std::int16_t>(readU16(data + i * bytesPerSample));
        }
        if (!layoutFits(sampleCount, format->channels, sampleRate, name)) return nullptr;
        return std::shared_ptr<AudioClip>(
            new AudioClip({}, std::move(pcm16), format->channels, sampleRate, std::move(name)));
    }
    std::vector<float> samples(sampleCount);
    for (std::size_t i = 0; i < sampleCount; ++i) {
        samples[i] = decodeSample(data + i * bytesPerSample, *format);
    }
    return fromSamples(std::move(samples), format->channels, sampleRate, std::move(name));
}

std::vector<std::uint8_t> AudioClip::encodeWav(const float* interleaved, std::size_t frames,
                                               int channels, int sampleRate, WavEncoding encoding) {
    if (channels < 1 || channels > 2 || sampleRate < kMinSampleRate ||
        sampleRate > kMaxSampleRate) {
        Log::error("Cannot write a WAV of " + std::to_string(channels) + " channels at " +
                   std::to_string(sampleRate) + " Hz");
        return {};
    }
    if (frames > 0 && !interleaved) {
        Log::error("Cannot write a WAV: no samples given for " + std::to_string(frames) +
                   " frames");
        return {};
    }
    const bool isFloat = encoding == WavEncoding::Float32;
    const std::uint32_t bytesPerSample = isFloat ? 4 : 2;
    const std::uint32_t blockAlign = bytesPerSample * static_cast<std::uint32_t>(channels);
    const std::uint64_t dataBytes = static_cast<std::uint64_t>(frames) * blockAlign;
    // RIFF sizes are 32-bit; leave room for the headers.
    if (dataBytes > std::numeric_limits<std::uint32_t>::max() - 64u) {
        Log::error("Cannot write a WAV of " + std::to_string(frames) + " frames: too long");
        return {};
    }
    // Float data carries the extended format chunk and a frame count, as readers expect.
    const std::uint32_t formatBytes = isFloat ? 18 : 16;
    const std::uint32_t factBytes = isFloat ? 12 : 0;
    const std::uint32_t riffBytes =
        4 + (8 + formatBytes) + factBytes + 8 + static_cast<std::uint32_t>(dataBytes);

    std::vector<std::uint8_t> out;
    out.reserve(8 + riffBytes);
    appendId(out, "RIFF");
    appendU32(out, riffBytes);
    appendId(out, "WAVE");
    appendId(out, "fmt ");
    appendU32(out, formatBytes);
    appendU16(out, isFloat ? kTagFloat : kTagPcm);
    appendU16(out, static_cast<std::uint16_t>(channels));
    appendU32(out, static_cast<std::uint32_t>(sampleRate));
    appendU32(out, static_cast<std::uint32_t>(sampleRate) * blockAlign);
    appendU16(out, static_cast<std::uint16_t>(blockAlign));
    appendU16(out, static_cast<std::uint16_t>(bytesPerSample * 8));
    if (isFloat) {
        appendU16(out, 0);
        appendId(out, "fact");
        appendU32(out, 4);
        appendU32(out, static_cast<std::uint32_t>(frames));
    }
    appendId(out, "data");
    appendU32(out, static_cast<std::uint32_t>(dataBytes));
    const std::size_t sampleCount = frames * static_cast<std::size_t>(channels);
    for (std::size_t i = 0; i < sampleCount; ++i) {
        const float value = finiteOrSilent(interleaved[i]);
        if (isFloat) {
            appendU32(out, std::bit_cast<std::uint32_t>(value));
        } else {
            const float scaled = std::round(std::clamp(value, -1.0f, 1.0f) * 32767.0f);
            appendU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(scaled)));
        }
    }
    return out;
}

}  // namespace engine
