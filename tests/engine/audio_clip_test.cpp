#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

namespace {

using engine::AudioClip;
using engine::LogCapture;
using engine::LogLevel;
using engine::WavEncoding;
using Bytes = std::vector<std::uint8_t>;

void putU16(Bytes& out, std::size_t at, std::uint16_t value) {
    out[at] = static_cast<std::uint8_t>(value);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void putU32(Bytes& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void appendChunk(Bytes& out, const char* id, const Bytes& body, bool pad = true) {
    out.insert(out.end(), id, id + 4);
    const std::size_t at = out.size();
    out.resize(at + 4);
    putU32(out, at, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (pad && body.size() % 2 == 1) out.push_back(0);
}

Bytes formatChunk(std::uint16_t tag, int channels, std::uint32_t rate, int bits) {
    Bytes body(16);
    const auto blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    putU16(body, 0, tag);
    putU16(body, 2, static_cast<std::uint16_t>(channels));
    putU32(body, 4, rate);
    putU32(body, 8, rate * blockAlign);
    putU16(body, 12, blockAlign);
    putU16(body, 14, static_cast<std::uint16_t>(bits));
    return body;
}

// A RIFF file of the given chunks; the RIFF size is filled in.
Bytes riff(const std::function<void(Bytes&)>& chunks) {
    Bytes out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    chunks(out);
    putU32(out, 4, static_cast<std::uint32_t>(out.size() - 8));
    return out;
}

// Offsets in the 16-bit mono file encodeWav writes: 12 RIFF, 8 + 16 format, 8 data header.
constexpr std::size_t kChannelsAt = 22;
constexpr std::size_t kRateAt = 24;
constexpr std::size_t kBlockAlignAt = 32;
constexpr std::size_t kBitsAt = 34;
constexpr std::size_t kFormatSizeAt = 16;
constexpr std::size_t kDataSizeAt = 40;

Bytes smallPcm16File() {
    const std::vector<float> samples = {0.0f, 0.25f, -0.5f, 0.75f, -1.0f, 0.5f};
    return AudioClip::encodeWav(samples.data(), samples.size(), 1, 48000);
}

TEST(AudioClipWav, RoundTripKeepsLayoutAndSamples) {
    struct Case {
        int channels;
        int rate;
        WavEncoding encoding;
        float tolerance;
    };
    const Case cases[] = {
        {1, 48000, WavEncoding::Pcm16, 1.5f / 32768.0f},
        {2, 44100, WavEncoding::Pcm16, 1.5f / 32768.0f},
        {1, 22050, WavEncoding::Float32, 0.0f},
        {2, 48000, WavEncoding::Float32, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.channels << " channels, float " << (c.encoding == WavEncoding::Float32));
        std::vector<float> samples;
        for (int i = 0; i < 300 * c.channels; ++i) {
            samples.push_back(0.9f * static_cast<float>(std::sin(i * 0.37)));
        }
        samples[0] = 1.0f;
        samples[1] = -1.0f;
        const std::size_t frames = samples.size() / static_cast<std::size_t>(c.channels);
        const Bytes bytes =
            AudioClip::encodeWav(samples.data(), frames, c.channels, c.rate, c.encoding);
        const auto clip = AudioClip::decodeWav(bytes, "round trip");
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->sampleRate(), c.rate);
        EXPECT_EQ(clip->frames(), frames);
        EXPECT_DOUBLE_EQ(clip->lengthSeconds(), static_cast<double>(frames) / c.rate);
        ASSERT_EQ(clip->sampleCount(), samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i) {
            ASSERT_NEAR(clip->sample(i), samples[i], c.tolerance) << "sample " << i;
        }
        // A 16-bit file stays 16-bit in memory: half the room of floats.
        const bool pcm16 = c.encoding == WavEncoding::Pcm16;
        EXPECT_EQ(clip->pcm16Data() != nullptr, pcm16);
        EXPECT_EQ(clip->floatData() != nullptr, !pcm16);
        EXPECT_EQ(clip->storageBytes(), samples.size() * (pcm16 ? 2u : 4u));
    }
}

TEST(AudioClipWav, SixteenBitWritingClampsAndSilencesBadValues) {
    const std::vector<float> samples = {1.5f, -3.0f, std::numeric_limits<float>::quiet_NaN(),
                                        std::numeric_limits<float>::infinity()};
    const auto clip = AudioClip::decodeWav(AudioClip::encodeWav(samples.data(), 4, 1, 48000), "c");
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->toFloats()[0], 1.0f, 1e-4f);
    EXPECT_NEAR(clip->toFloats()[1], -1.0f, 1e-4f);
    EXPECT_EQ(clip->toFloats()[2], 0.0f);
    EXPECT_EQ(clip->toFloats()[3], 0.0f);
}

TEST(AudioClipWav, ReadsTwentyFourBitAndExtensibleFloat) {
    // 24-bit: full negative, half positive, smallest negative step.
    const Bytes pcm24 = riff([](Bytes& out) {
        appendChunk(out, "fmt ", formatChunk(1, 1, 48000, 24));
        appendChunk(out, "data", {0x00, 0x00, 0x80, 0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF});
    });
    const auto clip24 = AudioClip::decodeWav(pcm24, "pcm24");
    ASSERT_NE(clip24, nullptr);
    ASSERT_EQ(clip24->frames(), 3u);
    EXPECT_FLOAT_EQ(clip24->toFloats()[0], -1.0f);
    EXPECT_FLOAT_EQ(clip24->toFloats()[1], 0.5f);
    EXPECT_FLOAT_EQ(clip24->toFloats()[2], -1.0f / 8388608.0f);

    const Bytes extensible = riff([](Bytes& out) {
        Bytes format = formatChunk(0xFFFE, 2, 48000, 32);
        format.resize(40);
        putU16(format, 16, 22);
        putU16(format, 24, 3);  // the sample type GUID starts with the float tag
        appendChunk(out, "fmt ", format);
        Bytes data(8);
        const float values[] = {0.25f, -0.75f};
        std::memcpy(data.data(), values, sizeof values);
        appendChunk(out, "data", data);
    });
    const auto clipFloat = AudioClip::decodeWav(extensible, "extensible");
    ASSERT_NE(clipFloat, nullptr);
    EXPECT_EQ(clipFloat->channels(), 2);
    EXPECT_EQ(clipFloat->toFloats(), (std::vector<float>{0.25f, -0.75f}));
}

TEST(AudioClipWav, SkipsOddSizedChunksByTheirPadByteAndDropsAPartialFrame) {
    const Bytes bytes = riff([](Bytes& out) {
        appendChunk(out, "LIST", {1, 2, 3});  // odd: one pad byte follows
        appendChunk(out, "fmt ", formatChunk(1, 1, 48000, 16));
        appendChunk(out, "junk", {9});
        appendChunk(out, "data", {0x00, 0x40, 0x00, 0xC0, 0x11}, /*pad=*/false);
    });
    LogCapture log;
    const auto clip = AudioClip::decodeWav(bytes, "odd");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->toFloats(), (std::vector<float>{0.5f, -0.5f}));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "partial frame"));
}

TEST(AudioClipWav, HostileFilesAreRefusedWithAReason) {
    struct Case {
        const char* what;
        std::function<Bytes()> make;
        const char* reason;
    };
    const auto edited = [](std::function<void(Bytes&)> edit) {
        return [edit] {
            Bytes bytes = smallPcm16File();
            edit(bytes);
            return bytes;
        };
    };
    const Case cases[] = {
        {"empty", [] { return Bytes{}; }, "too short"},
        {"eight bytes", [] { return Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0}; }, "too short"},
        {"not RIFF", edited([](Bytes& b) { b[0] = 'X'; }), "not a RIFF WAVE"},
        {"truncated format header", edited([](Bytes& b) { b.resize(20); }), "claims"},
        {"huge format chunk", edited([](Bytes& b) { putU32(b, kFormatSizeAt, 0xFFFFFFF0u); }),
         "claims"},
        {"format chunk too short",
         [] {
             return riff([](Bytes& out) {
                 appendChunk(out, "fmt ", {1, 0, 1, 0});
                 appendChunk(out, "data", {0, 0});
             });
         },
         "too short"},
        {"huge data chunk", edited([](Bytes& b) { putU32(b, kDataSizeAt, 0xFFFFFFFFu); }),
         "claims"},
        {"data cut short", edited([](Bytes& b) { b.resize(kDataSizeAt + 4 + 9); }), "claims"},
        {"zero channels", edited([](Bytes& b) { putU16(b, kChannelsAt, 0); }), "0 channels"},
        {"six channels", edited([](Bytes& b) { putU16(b, kChannelsAt, 6); }), "6 channels"},
        {"zero rate", edited([](Bytes& b) { putU32(b, kRateAt, 0); }), "sample rate"},
        {"eight bits", edited([](Bytes& b) { putU16(b, kBitsAt, 8); }), "unsupported"},
        {"frame size lies", edited([](Bytes& b) { putU16(b, kBlockAlignAt, 3); }), "frame size"},
        {"empty data", edited([](Bytes& b) {
             putU32(b, kDataSizeAt, 0);
             b.resize(kDataSizeAt + 4);
         }),
         "no samples"},
        {"no data chunk",
         [] {
             return riff(
                 [](Bytes& out) { appendChunk(out, "fmt ", formatChunk(1, 1, 48000, 16)); });
         },
         "no data chunk"},
        {"no format chunk",
         [] { return riff([](Bytes& out) {
                  appendChunk(out, "data", {0, 0});
              }); },
         "no format chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        EXPECT_EQ(AudioClip::decodeWav(c.make(), "hostile.wav"), nullptr);
        EXPECT_TRUE(log.contains(LogLevel::Error, "hostile.wav"));
        EXPECT_TRUE(log.contains(LogLevel::Error, c.reason));
    }
}

TEST(AudioClipWav, EveryTruncationOfAFileIsRefusedWithoutReadingPastIt) {
    const Bytes whole = smallPcm16File();
    LogCapture log;
    for (std::size_t length = 0; length < whole.size(); ++length) {
        // A copy of exactly `length` bytes, so a read past the end is caught by the sanitizer.
        const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(AudioClip::decodeWav(prefix, "cut"), nullptr) << length << " bytes";
    }
    EXPECT_NE(AudioClip::decodeWav(whole, "whole"), nullptr);
}

TEST(AudioClipSamples, BadLayoutsAreRefusedAndBadSamplesSilenced) {
    struct Case {
        std::size_t samples;
        int channels;
        int rate;
    };
    const Case refused[] = {{4, 0, 48000},   {6, 3, 48000}, {4, 1, 0},
                            {4, 1, 1000000}, {0, 1, 48000}, {5, 2, 48000}};
    for (const Case& c : refused) {
        LogCapture log;
        EXPECT_EQ(
            AudioClip::fromSamples(std::vector<float>(c.samples, 0.1f), c.channels, c.rate, "bad"),
            nullptr);
        EXPECT_TRUE(log.contains(LogLevel::Error, "bad"));
    }
    const auto clip = AudioClip::fromSamples({0.5f, std::numeric_limits<float>::quiet_NaN(),
                                              -std::numeric_limits<float>::infinity(), 0.25f},
                                             2, 48000, "stereo");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frames(), 2u);
    EXPECT_EQ(clip->toFloats(), (std::vector<float>{0.5f, 0.0f, 0.0f, 0.25f}));
}

TEST(AudioClipWav, WritingRefusesABadLayout) {
    const float sample = 0.0f;
    LogCapture log;
    EXPECT_TRUE(AudioClip::encodeWav(&sample, 1, 3, 48000).empty());
    EXPECT_TRUE(AudioClip::encodeWav(nullptr, 10, 1, 48000).empty());
    EXPECT_TRUE(log.contains(LogLevel::Error, "Cannot write a WAV"));
}

}  // namespace
