// How loud a clip sounds rather than how much energy it has: the mean square after the
// K-weighting of broadcast loudness meters (a gentle cut of the deep bass and a 4 dB lift from
// about 1.5 kHz up, where the ear is keenest), without their gating, in dB on their scale (a
// full-scale 1 kHz sine reads about -3). Lets a high piano key be set as loud as a low one by
// ear, not by meter.
#pragma once

#include <span>

namespace tonkerel {

class LoudnessMeter {
public:
    explicit LoudnessMeter(int sampleRate);

    // -infinity for silence or no samples.
    double measure(std::span<const float> samples) const;

private:
    struct Biquad {
        double b0, b1, b2, a1, a2;
    };
    static Biquad highShelf(double sampleRate, double frequency, double q, double gainDb);
    static Biquad highPass(double sampleRate, double frequency, double q);

    Biquad shelf_;
    Biquad rumble_;
};

}  // namespace tonkerel
