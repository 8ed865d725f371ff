#include "tools/level/level_stars.h"

#include <algorithm>
#include <cmath>

#include "gameplay/game_constants.h"

namespace tonkerel {
namespace {

// Heights are written to four decimals; 5.4 is two tiles, not a hair over.
constexpr double kHeightSlack = 1e-3;

}  // namespace

int LevelStars::boxScore(int num, double sizeY) {
    if (num == 1) return 1;
    if (sizeY < GameConstants::kLongBoxThreshold) return 0;
    return static_cast<int>(std::ceil(sizeY / GameConstants::kTileHeight - kHeightSlack));
}

std::array<int, 3> LevelStars::fit(int passScore) {
    const int first = std::max(1, (passScore + 1) / 2);
    const int second = std::max(first, passScore);
    return {first, second, std::max(second, 3 * passScore)};
}

}  // namespace tonkerel
