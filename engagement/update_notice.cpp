#include "engagement/update_notice.h"

#include "engine/core/log.h"

namespace tonkerel {

UpdateNotice* UpdateNotice::instance_ = nullptr;

void UpdateNotice::awake() {
    instance_ = this;
}

void UpdateNotice::onDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void UpdateNotice::checkAndShowUpdatePopup(const nlohmann::json& config) {
    if (!config.is_object()) return;
    const auto info = config.find("app_version_info");
    if (info == config.end()) return;
    if (!info->is_array()) {
        engine::Log::warning("UpdateNotice: \"app_version_info\" is not a list; ignored");
        return;
    }
    for (const nlohmann::json& entry : *info) {
        if (!entry.is_object() || textOr(entry, "app_id", "") != appId) continue;
        const auto version = entry.find("app_version");
        if (version == entry.end() || !version->is_number_integer()) {
            // Without a version there is nothing to tell the player to update to.
            engine::Log::warning("UpdateNotice: the entry for " + appId +
                                 " has no whole \"app_version\"; ignored");
            return;
        }
        if (version->get<long long>() == versionCode) return;
        present(textOr(entry, "message", kDefaultMessage), textOr(entry, "url", storePage));
        return;
    }
}

}  // namespace tonkerel
