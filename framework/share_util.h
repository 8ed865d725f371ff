// File helpers of the screenshot-and-share feature. Capturing and sharing land with the
// renderer; these are the parts the rest of the game already uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tonkerel {

class ShareUtil {
public:
    // The folder screenshots go to: the override when set, else the data folder.
    static std::string SaveDirectory();
    static void SetSaveDirectoryOverride(std::string folder) { saveDirectoryOverride() = std::move(folder); }

    // The file's bytes, or nothing when there is no such file.
    static std::optional<std::vector<std::uint8_t>> ReadAllBytes(const std::string& path);

    // value = value * 10 + (c - '0') for every character: no sign, no check (the key holder
    // feeds it digits only).
    static int ParseDigits(std::string_view text);

private:
    static std::string& saveDirectoryOverride() {
        static std::string folder;
        return folder;
    }
};

}  // namespace tonkerel
