// The arithmetic of calibrating taps: a steady click from a start instant, and each tap's
// offset from the click nearest to it. The mean offset is how late the player taps after what
// they hear (the sound's way to the ear and the hand's habit together); the spread (the
// standard deviation) says how steady the taps were, so a wild run can be told from a good one.
// Times are seconds on any one clock. Depends on nothing.
#pragma once

#include <array>

namespace tonkerel {

class TapCalibration {
public:
    static constexpr int kTaps = 20;
    // 100 a minute: slow enough to tap along without rushing.
    static constexpr double kInterval = 0.6;
    // A tap further than this from every click answers none of them.
    static constexpr double kCatch = 0.25;

    // The first click sounds at `firstClick`; the taps so far are forgotten.
    void start(double firstClick);
    bool started() const { return started_; }
    double clickAt(int index) const { return firstClick_ + index * kInterval; }
    // Counts a tap at `at`; false when it answers no click (too far off, before the first
    // click or after the run is complete) and is left out.
    bool tap(double at);
    int taps() const { return count_; }
    bool done() const { return count_ >= kTaps; }
    // Over the taps so far, in seconds; 0 without taps.
    double mean() const;
    double spread() const;

private:
    std::array<double, kTaps> offsets_{};
    int count_ = 0;
    double firstClick_ = 0.0;
    bool started_ = false;
};

}  // namespace tonkerel
