#include "framework/share_util.h"

#include <fstream>
#include <iterator>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"

namespace tonkerel {

std::string ShareUtil::SaveDirectory() {
    if (!saveDirectoryOverride().empty()) return saveDirectoryOverride();
    return engine::Engine::current().dataFolder().root().string();
}

std::optional<std::vector<std::uint8_t>> ShareUtil::ReadAllBytes(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::error("Could not read " + path);
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

int ShareUtil::ParseDigits(std::string_view text) {
    // Wraps like the 32-bit arithmetic it mirrors instead of overflowing.
    std::uint32_t value = 0;
    for (char c : text) value = value * 10u + static_cast<std::uint32_t>(static_cast<int>(c) - 48);
    return static_cast<int>(value);
}

}  // namespace tonkerel
