// Fuzzes the game's level reader and the sequencer that walks what it read, as a play does:
// any text, in short or long keys, reads into a level or into an empty one with a log line;
// the game's limits judge every level; and the sequencer hands out each row that starts with
// a note exactly once a pass, then its bonus rows up to the limit, for two passes in a row.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/random.h"
#include "gameplay/level_data.h"
#include "gameplay/level_limits.h"
#include "gameplay/level_sequencer.h"
#include "tests/fuzz/quiet_log.h"

namespace {

using namespace tonkerel;

int playableRows(const LevelData& level) {
    int rows = 0;
    for (const LevelSegment& segment : level.segments) {
        for (const LevelRow& row : segment.rows)
            rows += !row.empty() && !row.front().notes.empty();
    }
    return rows;
}

void walk(LevelSequencer& sequencer, int rows) {
    int handed = 0;
    while (const LevelRow* row = sequencer.nextRow(false)) {
        if (row->empty() || row->front().notes.empty()) std::abort();
        if (++handed > rows) std::abort();
    }
    if (handed != rows || sequencer.nextRow(false)) std::abort();
    int bonus = 0;
    while (const LevelRow* row = sequencer.nextRow(true)) {
        if (row->empty() || row->size() > 2) std::abort();
        if (++bonus > sequencer.bonusRowLimit) std::abort();
    }
    if (bonus != sequencer.bonusRowLimit) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzing::QuietLog quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    LevelData level = LevelData::fromText("fuzz", text);
    LevelLimits::whyUnplayable(level);
    const int rows = playableRows(level);
    engine::Random random(size);
    LevelSequencer sequencer(std::move(level), nullptr, random);
    for (int pass = 0; pass < 2; ++pass) {
        walk(sequencer, rows);
        sequencer.reset();
    }
    return 0;
}
