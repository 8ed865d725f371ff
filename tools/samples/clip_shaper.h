// Turns a raw rendering into a clip the game can fire at any moment: silence before the attack
// cut away, a piano note given its string's decay (DecayShaper), the level brought to a common
// loudness (so a tap on a high key is not louder than one on a low key), the tail cut where it
// falls below what anyone hears, and a short fade at the very end so the last sample never clicks.
// Pure arithmetic on mono float samples.
#pragma once

#include <span>
#include <vector>

#include "tools/samples/decay_shaper.h"
#include "tools/samples/loudness_meter.h"

namespace tonkerel {

struct ClipShape {
    // Loudness (LoudnessMeter) of the loudness window after shaping, unless the peak ceiling
    // is reached first.
    double loudnessDb = -20.0;
    double peakCeilingDb = -3.0;
    // Loudness is judged on the start of the clip, where a tap is heard; 0 means the whole clip.
    int loudnessWindowMs = 400;
    // The attack starts at the first sample this far under the clip's peak.
    double onsetFloorDb = -60.0;
    // After normalising, everything past the last sample above this level goes.
    double tailFloorDb = -60.0;
    int endFadeMs = 10;
    // 0 means no limit; a clip cut short by the limit gets the longer fade so it dies away.
    int maxLengthMs = 0;
    int cutFadeMs = 150;
    PianoDecay decay;
};

class ClipShaper {
public:
    explicit ClipShaper(int sampleRate) : sampleRate_(sampleRate), meter_(sampleRate) {}

    // Every step below, in order.
    void shape(std::vector<float>& samples, const ClipShape& shape) const;

    // Keeps a quarter of a millisecond before the onset so the first wave is not cut open.
    void trimLeadingSilence(std::vector<float>& samples, double onsetFloorDb) const;
    // False (and nothing changed) for a silent clip.
    bool normalise(std::vector<float>& samples, double loudnessDb, double peakCeilingDb,
                   int windowMs) const;
    void trimTail(std::vector<float>& samples, double floorDb) const;
    void fadeOut(std::vector<float>& samples, int fadeMs) const;
    void limitLength(std::vector<float>& samples, int maxLengthMs, int fadeMs) const;

    std::size_t samplesFor(int milliseconds) const;

    static float peak(std::span<const float> samples);
    static double rms(std::span<const float> samples);
    static double toDb(double amplitude);
    static double fromDb(double db);

private:
    int sampleRate_;
    LoudnessMeter meter_;
};

}  // namespace tonkerel
