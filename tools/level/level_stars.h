// The automatic star thresholds of a level, fitted to what a perfect pass of the song scores:
// the second star at one pass, the first at half of it, the third at three passes, as in the
// hand-made levels. Depends on GameConstants.
#pragma once

#include <array>

namespace tonkerel {

class LevelStars {
public:
    // What a box scores when it is played in full: a short box 1, a long box a point for each
    // tile it is held (begun tiles count), a multi-note short box nothing (it is tapped, never
    // held).
    static int boxScore(int num, double sizeY);
    static std::array<int, 3> fit(int passScore);
};

}  // namespace tonkerel
