#include "gameplay/level_sequencer.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/core/log.h"

namespace tonkerel {
namespace {

constexpr int kBonusNum = 999;
constexpr float kBonusSpeed = 1;
constexpr float kBonusLength = 240;
constexpr float kBonusSizeY = 2.7f;

// The file a song's level is stored under: its fileId, or its id when it has none or when the
// catalogue does not know it (then with a warning, since the song list should never offer it).
std::string levelFileOf(const std::string& songId, const SongFileLookup* songs) {
    const std::optional<std::string> fileId =
        songs != nullptr ? songs->fileIdOf(songId) : std::nullopt;
    if (!fileId) {
        engine::Log::warning("Unknown song id: " + songId + ", loading the level of that name");
        return songId;
    }
    return fileId->empty() ? songId : *fileId;
}

std::string placeText(std::size_t segment, std::size_t row) {
    return "segment " + std::to_string(segment + 1) + ", row " + std::to_string(row + 1);
}

}  // namespace

LevelSequencer::LevelSequencer(const std::string& songId, GameController* controller,
                               const SongFileLookup* songs, engine::Random& random)
    : LevelSequencer(LevelData(songId, levelFileOf(songId, songs)), controller, random) {}

LevelSequencer::LevelSequencer(LevelData level, GameController* controller, engine::Random& random)
    : controller(controller), levelData(std::move(level)), random_(random) {
    computeBonusRowLimit();
    bonusSlots_.resize(static_cast<std::size_t>(bonusRowLimit));
    for (BonusSlot& slot : bonusSlots_) {
        slot.oneBox.resize(1);
        slot.twoBoxes.resize(2);
        for (LevelCell& cell : slot.oneBox)
            makeBonusCell(cell);
        for (LevelCell& cell : slot.twoBoxes)
            makeBonusCell(cell);
    }
    warnAboutUnplayableRows();
    reset();
}

void LevelSequencer::reset() {
    segmentIndex = 0;
    rowIndex = startRow;
    // Rows before the start are passed over segment by segment.
    while (static_cast<std::size_t>(segmentIndex) < levelData.segments.size() &&
           rowIndex >= static_cast<int>(levelData.segments[static_cast<std::size_t>(segmentIndex)].rows.size())) {
        rowIndex -= static_cast<int>(levelData.segments[static_cast<std::size_t>(segmentIndex)].rows.size());
        ++segmentIndex;
    }
    bonusRowsMade = 0;
    for (LevelSegment& segment : levelData.segments) {
        for (LevelRow& row : segment.rows) {
            for (LevelCell& cell : row) {
                for (NoteInfo& note : cell.notes)
                    note.clearFlags();
                for (NoteInfo& note : cell.extraNotes)
                    note.clearFlags();
            }
        }
    }
}

LevelRow* LevelSequencer::nextRow(bool bonus) {
    return bonus ? makeBonusRow() : nextSongRow();
}

LevelRow* LevelSequencer::makeBonusRow() {
    if (bonusRowsMade >= bonusRowLimit) return nullptr;
    BonusSlot& slot = bonusSlots_[static_cast<std::size_t>(bonusRowsMade)];
    ++bonusRowsMade;
    const bool oneBox = random_.below(2) + 1 == 1;
    LevelRow& row = oneBox ? slot.oneBox : slot.twoBoxes;
    // A previous bonus phase may have played these cells; they go out as new.
    for (LevelCell& cell : row)
        makeBonusCell(cell);
    return &row;
}

// Writes the bonus values over the cell in place: once the cell holds its note, this allocates
// nothing, which is what lets a bonus row be handed out during play.
void LevelSequencer::makeBonusCell(LevelCell& cell) {
    cell.num = kBonusNum;
    cell.speed = kBonusSpeed;
    cell.length = kBonusLength;
    cell.sizeY = kBonusSizeY;
    cell.extraNotes.clear();
    const NoteInfo silent(NoteInfo::kBonusNoteId, 1, 0, kBonusLength, 0, 0);
    if (cell.notes.size() == 1) {
        cell.notes.front() = silent;
    } else {
        cell.notes.assign(1, silent);
    }
}

bool LevelSequencer::isPlayable(const LevelRow& row) {
    return !row.empty() && !row.front().notes.empty();
}

void LevelSequencer::computeBonusRowLimit() {
    // In 64 bits: a hostile num_note must not overflow on the way.
    const std::int64_t limit =
        static_cast<std::int64_t>(levelData.numNote) * kBonusRowFactor / kBonusRowDivisor;
    if (limit > kMaxBonusRows) {
        engine::Log::warning("Level " + levelData.id + ": num_note " +
                             std::to_string(levelData.numNote) + " asks for " +
                             std::to_string(limit) + " bonus rows; keeping " +
                             std::to_string(kMaxBonusRows));
    }
    bonusRowLimit = static_cast<int>(std::clamp<std::int64_t>(limit, 0, kMaxBonusRows));
}

// The places nextRow will pass over, said once per load rather than on every pass.
void LevelSequencer::warnAboutUnplayableRows() const {
    const std::vector<LevelSegment>& segments = levelData.segments;
    for (std::size_t s = 0; s < segments.size(); ++s) {
        if (segments[s].rows.empty()) {
            engine::Log::warning("Level " + levelData.id + ": segment " + std::to_string(s + 1) +
                                 " has no rows; skipped");
            continue;
        }
        for (std::size_t r = 0; r < segments[s].rows.size(); ++r) {
            const LevelRow& row = segments[s].rows[r];
            if (row.empty()) {
                engine::Log::warning("Level " + levelData.id + ": " + placeText(s, r) +
                                     " has no cells; skipped");
            } else if (!isPlayable(row)) {
                engine::Log::warning("Level " + levelData.id + ": " + placeText(s, r) +
                                     " starts with a cell without notes; skipped");
            }
        }
    }
}

LevelRow* LevelSequencer::nextSongRow() {
    const std::vector<LevelSegment>& segments = levelData.segments;
    while (static_cast<std::size_t>(segmentIndex) < segments.size()) {
        LevelSegment& segment = levelData.segments[static_cast<std::size_t>(segmentIndex)];
        if (segment.rows.empty()) {
            ++segmentIndex;
            continue;
        }
        LevelRow& row = segment.rows[static_cast<std::size_t>(rowIndex)];
        if (!isPlayable(row)) {
            advanceRow();
            continue;
        }
        NoteInfo& first = row.front().notes.front();
        // Already handed out since the last reset.
        if (first.taken) return nullptr;
        first.taken = true;
        lastRowNumber = rowIndex;
        for (int s = 0; s < segmentIndex; ++s) lastRowNumber += static_cast<int>(segments[static_cast<std::size_t>(s)].rows.size());
        advanceRow();
        return &row;
    }
    return nullptr;
}

void LevelSequencer::advanceRow() {
    const LevelSegment& segment = levelData.segments[static_cast<std::size_t>(segmentIndex)];
    if (static_cast<std::size_t>(++rowIndex) >= segment.rows.size()) {
        ++segmentIndex;
        rowIndex = 0;
    }
}

}  // namespace tonkerel
