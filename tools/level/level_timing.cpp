/*
 * Turns the wanted length of a tile into a falling speed, rounded as stored, and measures heights
 * against the tile that this speed gives.
 */
#include "tools/level/level_timing.h"

#include <cmath>
#include <cstdio>

#include "gameplay/game_constants.h"

namespace tonkerel {

// The second member reads the first, so their declaration order matters: 0.7 seconds gives
// -4.1429, hence a tile of about 0.700008 seconds.
LevelTiming::LevelTiming(double tileSeconds)
    : speedOffset_(rounded(GameConstants::kTileHeight / tileSeconds - GameConstants::kBaseSpeed)),
      tileSeconds_(GameConstants::kTileHeight / (speedOffset_ + GameConstants::kBaseSpeed)) {}

double LevelTiming::rounded(double value) {
    const double result = std::round(value * kDecimals) / kDecimals;
    // Negative zero also compares equal to 0 and leaves here as plain 0.
    return result == 0 ? 0 : result;
}

std::string LevelTiming::text(double value) {
    char written[48];
    std::snprintf(written, sizeof written, "%.4f", rounded(value));
    std::string shown(written);
    while (shown.back() == '0')
        shown.pop_back();
    if (shown.back() == '.') shown.pop_back();
    return shown == "-0" ? "0" : shown;
}

double LevelTiming::height(double seconds) const {
    return rounded(seconds / tileSeconds_ * GameConstants::kTileHeight);
}

long LevelTiming::ms(double seconds) const {
    return std::lround(seconds * 1000);
}

}  // namespace tonkerel
