// Seeded random source. The same seed gives the same sequence on every machine, which is what
// replays and headless tests stand on, so no standard-library distribution is used.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }

    void reseed(std::uint64_t seed);
    std::uint64_t nextU64();
    // Uniform in [0, bound); 0 when bound is 0.
    std::uint32_t below(std::uint32_t bound);
    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Uniform in [0, 1).
    float value();

private:
    std::uint64_t s_[4];
};

}  // namespace engine
