// An exact count of beats, kept as a reduced fraction, so that dotted notes, triplets and
// the bar check add up without rounding (three `/3` make exactly one beat). Arithmetic that
// would leave 64 bits throws std::overflow_error; the song parser catches it at its edge.
// Depends on nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tonkerel {

class BeatCount {
public:
    BeatCount() = default;
    // numerator / denominator, reduced; the denominator must be positive.
    BeatCount(std::int64_t numerator, std::int64_t denominator = 1);

    // "3", "1.5", "0.25" or "3/2": a number of beats that is not negative, with at most six
    // decimals and parts below a million. Nothing when the text is anything else.
    static std::optional<BeatCount> parse(std::string_view text);

    std::int64_t numerator() const { return numerator_; }
    std::int64_t denominator() const { return denominator_; }
    double toDouble() const;
    // The smallest whole number not below the count.
    std::int64_t ceiling() const;
    // "1.5" or "1/3": the shortest exact decimal, else the fraction; for messages.
    std::string text() const;

    BeatCount operator+(const BeatCount& other) const;
    BeatCount operator-(const BeatCount& other) const;
    BeatCount operator*(const BeatCount& other) const;
    // `other` must not be zero.
    BeatCount operator/(const BeatCount& other) const;
    BeatCount& operator+=(const BeatCount& other) { return *this = *this + other; }

    bool operator==(const BeatCount&) const = default;
    bool operator<(const BeatCount& other) const;
    bool operator<=(const BeatCount& other) const { return !(other < *this); }
    bool operator>(const BeatCount& other) const { return other < *this; }
    bool operator>=(const BeatCount& other) const { return !(*this < other); }

private:
    std::int64_t numerator_ = 0;
    std::int64_t denominator_ = 1;
};

}  // namespace tonkerel
