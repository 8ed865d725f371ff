#include "app/shipped_levels.h"

#include <algorithm>
#include <filesystem>

#include "engine/platform/resources.h"

namespace tonkerel {

ShippedLevels::ShippedLevels(const engine::Resources& resources) {
    for (const std::filesystem::path& root : resources.roots()) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(root / "Level", ec)) {
            if (entry.path().extension() != ".json") continue;
            const std::string id = entry.path().stem().string();
            if (std::find(ids_.begin(), ids_.end(), id) == ids_.end()) ids_.push_back(id);
        }
    }
    std::sort(ids_.begin(), ids_.end());
}

std::optional<std::string> ShippedLevels::fileIdOf(const std::string& songId) const {
    if (std::find(ids_.begin(), ids_.end(), songId) == ids_.end()) return std::nullopt;
    return std::string();
}

}  // namespace tonkerel
