#include "tools/level/level_difficulty.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "gameplay/game_constants.h"

namespace tonkerel {
namespace {

// A row as the player meets it: when it reaches the line, how many boxes to tap.
struct RowTaps {
    double at = 0;
    int taps = 0;
};

bool isLong(const LevelCell& cell) {
    return cell.num >= 2 && cell.sizeY >= GameConstants::kLongBoxThreshold;
}

// The most taps a second in any stretch of `window` seconds: rows starting inside it count.
double peakRate(const std::vector<RowTaps>& rows, double window) {
    int best = 0;
    int inWindow = 0;
    std::size_t first = 0;
    for (const RowTaps& row : rows) {
        inWindow += row.taps;
        while (rows[first].at <= row.at - window)
            inWindow -= rows[first++].taps;
        best = std::max(best, inWindow);
    }
    return best / window;
}

}  // namespace

std::optional<LevelDifficulty::Figures> LevelDifficulty::of(const LevelData& level) {
    const double speed = GameConstants::kBaseSpeed + level.speedOffset;
    if (speed <= 0) return std::nullopt;
    std::vector<RowTaps> rows;
    double height = 0;
    int boxes = 0;
    int longBoxes = 0;
    int twoBoxRows = 0;
    for (const LevelSegment& segment : level.segments) {
        for (const LevelRow& row : segment.rows) {
            if (row.empty()) continue;
            rows.push_back({height / speed, static_cast<int>(row.size())});
            height += row.front().sizeY;
            boxes += static_cast<int>(row.size());
            longBoxes += static_cast<int>(std::count_if(row.begin(), row.end(), isLong));
            if (row.size() > 1) ++twoBoxRows;
        }
    }
    if (boxes == 0 || height <= 0) return std::nullopt;
    Figures figures;
    figures.seconds = height / speed;
    figures.tapsPerSecond = boxes / figures.seconds;
    // A song shorter than the window is all one stretch.
    figures.peakTapsPerSecond = peakRate(rows, std::min(kPeakWindow, figures.seconds));
    figures.twoBoxShare = static_cast<double>(twoBoxRows) / static_cast<double>(rows.size());
    figures.longShare = static_cast<double>(longBoxes) / boxes;
    const double pace = (figures.tapsPerSecond + figures.peakTapsPerSecond) / 2;
    const double figure = pace * (1 + figures.twoBoxShare + figures.longShare / 2);
    figures.figure = std::round(figure * 10) / 10;
    return figures;
}

}  // namespace tonkerel
