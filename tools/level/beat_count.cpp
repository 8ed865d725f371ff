#include "tools/level/beat_count.h"

#include <cctype>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace tonkerel {
namespace {

using Wide = __int128;

constexpr int kMaxDecimals = 6;
constexpr std::int64_t kMaxPart = 1'000'000;

Wide wideGcd(Wide a, Wide b) {
    if (a < 0) a = -a;
    while (b != 0) {
        const Wide rest = a % b;
        a = b;
        b = rest < 0 ? -rest : rest;
    }
    return a;
}

BeatCount reduced(Wide numerator, Wide denominator) {
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const Wide divisor = wideGcd(numerator, denominator);
    if (divisor > 1) {
        numerator /= divisor;
        denominator /= divisor;
    }
    constexpr Wide kLimit = std::numeric_limits<std::int64_t>::max();
    if (numerator > kLimit || numerator < -kLimit || denominator > kLimit) {
        throw std::overflow_error("beat count out of range");
    }
    return BeatCount(static_cast<std::int64_t>(numerator), static_cast<std::int64_t>(denominator));
}

// Digits only, at most `maxDigits` of them, at least one.
std::optional<std::int64_t> digitsValue(std::string_view text, std::size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// "12" or "1.25" as a fraction.
std::optional<BeatCount> decimalValue(std::string_view text) {
    const std::size_t point = text.find('.');
    const std::optional<std::int64_t> whole = digitsValue(text.substr(0, point), 7);
    if (!whole || *whole >= kMaxPart) return std::nullopt;
    if (point == std::string_view::npos) return BeatCount(*whole);
    const std::string_view decimals = text.substr(point + 1);
    const std::optional<std::int64_t> fraction = digitsValue(decimals, kMaxDecimals);
    if (!fraction) return std::nullopt;
    std::int64_t scale = 1;
    for (std::size_t i = 0; i < decimals.size(); ++i)
        scale *= 10;
    return BeatCount(*whole * scale + *fraction, scale);
}

}  // namespace

BeatCount::BeatCount(std::int64_t numerator, std::int64_t denominator)
    : numerator_(numerator), denominator_(denominator) {
    const std::int64_t divisor = std::gcd(numerator_, denominator_);
    if (divisor > 1) {
        numerator_ /= divisor;
        denominator_ /= divisor;
    }
}

std::optional<BeatCount> BeatCount::parse(std::string_view text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return decimalValue(text);
    const std::optional<BeatCount> top = decimalValue(text.substr(0, slash));
    const std::optional<BeatCount> bottom = decimalValue(text.substr(slash + 1));
    if (!top || !bottom || bottom->numerator() == 0) return std::nullopt;
    return *top / *bottom;
}

double BeatCount::toDouble() const {
    return static_cast<double>(numerator_) / static_cast<double>(denominator_);
}

std::int64_t BeatCount::ceiling() const {
    const std::int64_t whole = numerator_ / denominator_;
    return (numerator_ % denominator_ > 0) ? whole + 1 : whole;
}

std::string BeatCount::text() const {
    // A denominator made only of twos and fives has a finite decimal form.
    std::int64_t rest = denominator_;
    int twos = 0;
    int fives = 0;
    while (rest % 2 == 0) {
        rest /= 2;
        ++twos;
    }
    while (rest % 5 == 0) {
        rest /= 5;
        ++fives;
    }
    if (rest != 1 || std::max(twos, fives) > kMaxDecimals) {
        return std::to_string(numerator_) + "/" + std::to_string(denominator_);
    }
    const int decimals = std::max(twos, fives);
    std::int64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const Wide scaled = static_cast<Wide>(numerator_) * (scale / denominator_);
    const bool negative = scaled < 0;
    const std::int64_t magnitude = static_cast<std::int64_t>(negative ? -scaled : scaled);
    std::string text = std::to_string(magnitude / scale);
    if (decimals > 0) {
        std::string fraction = std::to_string(magnitude % scale);
        fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
        text += "." + fraction;
    }
    return negative ? "-" + text : text;
}

BeatCount BeatCount::operator+(const BeatCount& other) const {
    return reduced(static_cast<Wide>(numerator_) * other.denominator_ +
                       static_cast<Wide>(other.numerator_) * denominator_,
                   static_cast<Wide>(denominator_) * other.denominator_);
}

BeatCount BeatCount::operator-(const BeatCount& other) const {
    return *this + BeatCount(-other.numerator_, other.denominator_);
}

BeatCount BeatCount::operator*(const BeatCount& other) const {
    return reduced(static_cast<Wide>(numerator_) * other.numerator_,
                   static_cast<Wide>(denominator_) * other.denominator_);
}

BeatCount BeatCount::operator/(const BeatCount& other) const {
    return reduced(static_cast<Wide>(numerator_) * other.denominator_,
                   static_cast<Wide>(denominator_) * other.numerator_);
}

bool BeatCount::operator<(const BeatCount& other) const {
    return static_cast<Wide>(numerator_) * other.denominator_ <
           static_cast<Wide>(other.numerator_) * denominator_;
}

}  // namespace tonkerel
