#include "engagement/banned_notice.h"

namespace tonkerel {

BannedNotice* BannedNotice::instance_ = nullptr;

void BannedNotice::awake() {
    instance_ = this;
}

void BannedNotice::onDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void BannedNotice::showBannedAccountPopup(const nlohmann::json& config) {
    present(textOr(config, "banned_message", kDefaultMessage),
            textOr(config, "cs_url", supportPage));
}

}  // namespace tonkerel
