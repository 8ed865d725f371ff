// How long things last on the board, for the level tool's writers. The board falls `speed`
// world units a second, speed_offset + 8 at the start of a play, and rows stack on each
// other's "size_y". One tile (one standard box, 2.7 units high) is to last `tileSeconds`, so
//     speed_offset = 2.7 / tileSeconds - 8,
// a stretch of s seconds is s / tileSeconds tiles high, and note lengths and start times are
// the milliseconds they last at that speed. speed_offset is written to four decimals; the
// tile is then taken back from the written value, so every height and time agrees with what
// the game reads. Depends on GameConstants.
#pragma once

#include <string>

namespace tonkerel {

class LevelTiming {
public:
    // Decimals kept for speed_offset, heights and offsets.
    static constexpr double kDecimals = 1e4;

    // `tileSeconds` must be positive.
    explicit LevelTiming(double tileSeconds);

    // Rounded as the level writes it.
    static double rounded(double value);
    // Rounded, without trailing zeros ("-2.6", "0.5", "3"), for messages and names.
    static std::string text(double value);

    double tileSeconds() const { return tileSeconds_; }
    double speedOffset() const { return speedOffset_; }
    // World units for `seconds` of the song, to four decimals.
    double height(double seconds) const;
    // Whole milliseconds.
    long ms(double seconds) const;

private:
    double speedOffset_;
    double tileSeconds_;
};

}  // namespace tonkerel
