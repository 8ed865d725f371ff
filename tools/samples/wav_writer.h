// Writes mono 16-bit PCM WAV files: a plain RIFF header, a "fmt " chunk and a "data" chunk,
// which is all the game's clip reader needs. Samples come in as floats in -1..1 and are
// rounded and clipped to 16 bits; nothing else (no dither) so the same input always gives
// the same bytes. Depends only on the engine log.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace tonkerel {

class WavWriter {
public:
    static constexpr int kBitsPerSample = 16;

    // The whole file as bytes, header included.
    static std::vector<std::uint8_t> encode(std::span<const float> samples, int sampleRate);
    // One float sample as the 16-bit value stored in the file (NaN counts as silence).
    static std::int16_t toPcm16(float sample);
    // Writes next to the target first and renames, so a stopped build never leaves half a
    // clip behind with a fresh date. Logs and returns false when the file can't be written.
    static bool write(const std::filesystem::path& path, std::span<const float> samples,
                      int sampleRate);
};

}  // namespace tonkerel
