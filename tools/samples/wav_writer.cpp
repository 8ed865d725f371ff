#include "tools/samples/wav_writer.h"

#include <cmath>
#include <string>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"

namespace tonkerel {

namespace {

constexpr std::uint16_t kPcmFormat = 1;
constexpr std::uint16_t kMonoChannels = 1;
constexpr std::uint32_t kHeaderBytes = 44;

void putTag(std::vector<std::uint8_t>& bytes, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(tag[i]));
}

void putU16(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xff));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putU32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<std::uint8_t>((value >> shift) & 0xff));
    }
}

}  // namespace

std::int16_t WavWriter::toPcm16(float sample) {
    if (std::isnan(sample)) return 0;
    const float scaled = std::round(sample * 32767.0f);
    if (scaled >= 32767.0f) return 32767;
    if (scaled <= -32768.0f) return -32768;
    return static_cast<std::int16_t>(scaled);
}

std::vector<std::uint8_t> WavWriter::encode(std::span<const float> samples, int sampleRate) {
    constexpr std::uint16_t blockAlign = kMonoChannels * kBitsPerSample / 8;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * blockAlign);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kHeaderBytes + dataBytes);

    putTag(bytes, "RIFF");
    putU32(bytes, kHeaderBytes - 8 + dataBytes);
    putTag(bytes, "WAVE");

    putTag(bytes, "fmt ");
    putU32(bytes, 16);
    putU16(bytes, kPcmFormat);
    putU16(bytes, kMonoChannels);
    putU32(bytes, static_cast<std::uint32_t>(sampleRate));
    putU32(bytes, static_cast<std::uint32_t>(sampleRate) * blockAlign);
    putU16(bytes, blockAlign);
    putU16(bytes, kBitsPerSample);

    putTag(bytes, "data");
    putU32(bytes, dataBytes);
    for (float sample : samples)
        putU16(bytes, static_cast<std::uint16_t>(toPcm16(sample)));
    return bytes;
}

bool WavWriter::write(const std::filesystem::path& path, std::span<const float> samples,
                      int sampleRate) {
    const std::vector<std::uint8_t> bytes = encode(samples, sampleRate);
    std::string error;
    if (!engine::AtomicFile::write(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, error)) {
        engine::Log::error("Cannot write clip " + path.string() + ": " + error);
        return false;
    }
    return true;
}

}  // namespace tonkerel
