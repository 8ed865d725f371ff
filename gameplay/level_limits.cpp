#include "gameplay/level_limits.h"

#include <cstdio>

#include "gameplay/level_data.h"

namespace tonkerel {
namespace {

// Short enough for a message, exact enough to see which value it was: -8, 2.7, 3e+38.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string cellPlace(std::size_t segment, std::size_t row, std::size_t cell) {
    return "segment " + std::to_string(segment + 1) + ", row " + std::to_string(row + 1) +
           ", cell " + std::to_string(cell + 1);
}

bool hasPlayableRow(const LevelData& level) {
    for (const LevelSegment& segment : level.segments) {
        for (const LevelRow& row : segment.rows) {
            if (!row.empty() && !row.front().notes.empty()) return true;
        }
    }
    return false;
}

}  // namespace

std::string LevelLimits::speedProblem(double speedOffset) {
    const double speed = speedOffset + GameConstants::kBaseSpeed;
    if (speed >= kSlowestSpeed && speed <= kFastestSpeed) return "";
    return "speed_offset " + number(speedOffset) + " starts the board at " + number(speed) +
           " units a second; it must start at " + number(kSlowestSpeed) + " to " +
           number(kFastestSpeed) + " (speed_offset " +
           number(kSlowestSpeed - GameConstants::kBaseSpeed) + " to " +
           number(kFastestSpeed - GameConstants::kBaseSpeed) + ")";
}

std::string LevelLimits::heightProblem(double sizeY) {
    if (sizeY <= kTallestBox) return "";
    return "size_y " + number(sizeY) + " is taller than the " + number(kTallestBox) +
           " units (100 tiles) a box may be";
}

std::string LevelLimits::notesProblem(std::size_t notes) {
    if (notes <= kMostNotesPerBox) return "";
    return std::to_string(notes) + " notes in one box; a box may carry " +
           std::to_string(kMostNotesPerBox) + " (main and extra notes together)";
}

std::string LevelLimits::sizeProblem(std::size_t bytes) {
    if (bytes <= kLargestFileBytes) return "";
    return std::to_string(bytes) + " bytes; a level file may have " +
           std::to_string(kLargestFileBytes >> 20) + " MiB";
}

std::vector<std::string> LevelLimits::valuesOutside(const LevelData& level) {
    std::vector<std::string> problems;
    if (std::string speed = speedProblem(level.speedOffset); !speed.empty()) {
        problems.push_back(std::move(speed));
    }
    for (std::size_t s = 0; s < level.segments.size(); ++s) {
        const std::vector<LevelRow>& rows = level.segments[s].rows;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                const LevelCell& cell = rows[r][c];
                for (const std::string& problem :
                     {heightProblem(cell.sizeY),
                      notesProblem(cell.notes.size() + cell.extraNotes.size())}) {
                    if (!problem.empty()) problems.push_back(cellPlace(s, r, c) + ": " + problem);
                }
            }
        }
    }
    return problems;
}

std::vector<std::string> LevelLimits::whyUnplayable(const LevelData& level) {
    std::vector<std::string> problems = valuesOutside(level);
    if (level.numNote < 1) {
        problems.push_back("num_note " + std::to_string(level.numNote) +
                           ": no box would be spawned");
    } else if (!hasPlayableRow(level)) {
        problems.push_back("no row starts with a note: no box would be spawned");
    }
    return problems;
}

}  // namespace tonkerel
