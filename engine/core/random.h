// Seeded random source. The same seed gives the same sequence on every machine, which is what
// replays and headless tests stand on, so no standard-library distribution is used.
#pragma once

#include <array>
#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }

    void reseed(std::uint64_t seed);
    // Where the sequence stands, to go on from there again later (a replay repeats a play's
    // draws from its start).
    using State = std::array<std::uint64_t, 4>;
    State state() const { return {s_[0], s_[1], s_[2], s_[3]}; }
    void restore(const State& state) {
        for (std::size_t i = 0; i < 4; ++i) s_[i] = state[i];
    }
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
