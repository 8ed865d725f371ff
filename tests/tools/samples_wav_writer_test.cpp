#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "tests/support/temp_dir.h"
#include "tools/samples/wav_writer.h"

namespace {

using tonkerel::WavWriter;

std::uint32_t u32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}
std::uint16_t u16At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
std::string tagAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(SamplesWavWriter, WritesAMono16BitPcmHeaderAndLittleEndianSamples) {
    const std::vector<float> samples{0.0f, 0.5f, -1.0f};
    const std::vector<std::uint8_t> bytes = WavWriter::encode(samples, 48000);

    ASSERT_EQ(bytes.size(), 44u + 6u);
    EXPECT_EQ(tagAt(bytes, 0), "RIFF");
    EXPECT_EQ(u32At(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(tagAt(bytes, 8), "WAVE");
    EXPECT_EQ(tagAt(bytes, 12), "fmt ");
    EXPECT_EQ(u32At(bytes, 16), 16u);
    EXPECT_EQ(u16At(bytes, 20), 1u);  // PCM
    EXPECT_EQ(u16At(bytes, 22), 1u);  // mono
    EXPECT_EQ(u32At(bytes, 24), 48000u);
    EXPECT_EQ(u32At(bytes, 28), 96000u);  // bytes per second
    EXPECT_EQ(u16At(bytes, 32), 2u);      // bytes per frame
    EXPECT_EQ(u16At(bytes, 34), 16u);
    EXPECT_EQ(tagAt(bytes, 36), "data");
    EXPECT_EQ(u32At(bytes, 40), 6u);
    EXPECT_EQ(u16At(bytes, 44), 0u);
    EXPECT_EQ(u16At(bytes, 46), 16384u);
    EXPECT_EQ(u16At(bytes, 48), static_cast<std::uint16_t>(-32767));
}

TEST(SamplesWavWriter, RoundsAndClipsSamplesTo16Bits) {
    struct Case {
        float in;
        std::int16_t out;
    };
    const Case cases[] = {
        {0.0f, 0},
        {1.0f, 32767},
        {-1.0f, -32767},
        {2.5f, 32767},
        {-7.0f, -32768},
        {0.25f / 32767.0f, 0},
        {0.75f / 32767.0f, 1},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 32767},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WavWriter::toPcm16(c.in), c.out) << "input " << c.in;
}

TEST(SamplesWavWriter, ItsFilesReadBackThroughTheGamesClipReader) {
    std::vector<float> samples;
    for (int i = 0; i < 480; ++i)
        samples.push_back(0.8f * std::sin(0.05f * static_cast<float>(i)));
    testsupport::TempDir dir;
    ASSERT_TRUE(WavWriter::write(dir / "tone.wav", samples, 48000));

    auto clip = engine::AudioClip::decodeWav(readFile(dir / "tone.wav"), "tone");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->sampleRate(), 48000);
    ASSERT_EQ(clip->frames(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        ASSERT_NEAR(clip->toFloats()[i], samples[i], 1.0 / 16384) << "sample " << i;
    }
}

TEST(SamplesWavWriter, WritesTheFileWholeAndLeavesNothingBehind) {
    testsupport::TempDir dir;
    const std::vector<float> samples(100, 0.25f);
    ASSERT_TRUE(WavWriter::write(dir / "clip.wav", samples, 48000));
    EXPECT_EQ(readFile(dir / "clip.wav"), WavWriter::encode(samples, 48000));
    // A second write replaces the first.
    ASSERT_TRUE(WavWriter::write(dir / "clip.wav", std::vector<float>(10, 0.0f), 48000));
    EXPECT_EQ(std::filesystem::file_size(dir / "clip.wav"), 44u + 20u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(SamplesWavWriter, LogsAndFailsWhenTheFolderIsMissing) {
    testsupport::TempDir dir;
    engine::LogCapture log;
    EXPECT_FALSE(
        WavWriter::write(dir / "missing" / "clip.wav", std::vector<float>(4, 0.0f), 48000));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "missing/clip.wav"));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

}  // namespace
