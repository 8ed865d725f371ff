// Texts for durations and numbers as the game shows them.
#pragma once

#include <string>
#include <vector>

namespace tonkerel {

class TextFormat {
public:
    // "1d 1h 1m 1sec", "59sec".
    static std::string DurationText(int seconds);
    // Grouped thousands, no decimals, at least one digit: 1234567.6 -> "1,234,568".
    static std::string ThousandsText(double value);
    static bool Contains(const std::vector<std::string>& list, const std::string& value);
};

}  // namespace tonkerel
