#include "framework/text_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tonkerel {

std::string TextFormat::DurationText(int seconds) {
    const int days = seconds / 86400;
    const int hours = seconds / 3600 - days * 24;
    const int minutes = (seconds - hours * 3600) / 60 - days * 1440;
    const int rest = seconds % 86400 - minutes * 60 - hours * 3600;
    std::string text;
    if (seconds >= 86400) text += std::to_string(days) + "d ";
    if (hours > 0) text += std::to_string(hours) + "h ";
    if (minutes > 0) text += std::to_string(minutes) + "m ";
    text += std::to_string(rest) + "sec";
    return text;
}

std::string TextFormat::ThousandsText(double value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "∞" : "-∞");
    // Number formats round halves away from zero.
    const double rounded = std::round(value);
    const bool negative = rounded < 0;
    std::string digits;
    if (std::fabs(rounded) < 9.0e18) {
        digits = std::to_string(static_cast<std::uint64_t>(std::fabs(rounded)));
    } else {
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%.0f", std::fabs(rounded));
        digits = buffer;
    }
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3 + 1);
    const std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i >= lead && (i - lead) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return negative ? "-" + grouped : grouped;
}

bool TextFormat::Contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace tonkerel
