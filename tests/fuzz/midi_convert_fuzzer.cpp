// Fuzzes `tonkerel-level convert` short of writing the file: any bytes are read as a MIDI file
// (MidiChunks' walk, then libsmf) or refused with a one-line reason, and every level made from
// what was read passes the game's checks and is one the game plays. The converter refuses to
// write a level that fails them; here such a level is a fault of ours. The last byte picks
// the tile, as `--tile` would, or leaves it to the converter.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "gameplay/level_data.h"
#include "gameplay/level_limits.h"
#include "tests/fuzz/quiet_log.h"
#include "tools/level/level_check.h"
#include "tools/level/level_convert.h"
#include "tools/level/midi_file.h"
#include "tools/level/midi_level_maker.h"

namespace {

using namespace tonkerel;

std::optional<double> tileOf(const std::vector<unsigned char>& bytes) {
    if (bytes.empty() || bytes.back() % 2 == 0) return std::nullopt;
    const double share = bytes.back() / 255.0;
    return LevelConvert::kShortestTileSeconds +
           share * (LevelConvert::kLongestTileSeconds - LevelConvert::kShortestTileSeconds);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzing::QuietLog quiet;
    const std::vector<unsigned char> bytes(data, data + size);
    std::string error;
    const std::optional<MidiFile> midi = MidiFile::fromBytes(bytes, error);
    if (!midi) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    MidiLevelMaker::Options options;
    options.tileSeconds = tileOf(bytes);
    options.title = "fuzz";
    const MidiLevelMaker::Result made = MidiLevelMaker::make(*midi, options);
    if (!made.text) {
        if (made.error.empty()) std::abort();
        return 0;
    }
    if (!LevelCheck::checkText(*made.text).problems.empty()) std::abort();
    const std::optional<LevelData> level = LevelData::tryFromText("fuzz", *made.text, error);
    if (!level || !LevelLimits::whyUnplayable(*level).empty()) std::abort();
    return 0;
}
