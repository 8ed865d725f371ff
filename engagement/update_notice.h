// The forced-update notice: when the remote configuration's "app_version_info" names another
// version of this app than the build's, a panel that cannot be dismissed asks the player to
// update, and its button opens the entry's address (the store page when it gives none). Only
// the first entry for this app counts. Depends on NoticePanel and the engine log.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engagement/notice_panel.h"

namespace tonkerel {

class UpdateNotice : public NoticePanel {
public:
    static constexpr const char* kDefaultMessage =
        "New version is available in store, please update to continue play now!";

    // The one live notice, or null.
    static UpdateNotice* instance() { return instance_; }

    // Settings: this app's package id, the build's version code and the store page.
    std::string appId;
    int versionCode = 0;
    std::string storePage;

    void checkAndShowUpdatePopup(const nlohmann::json& config);

protected:
    void awake() override;
    void onDestroy() override;

private:
    static UpdateNotice* instance_;
};

}  // namespace tonkerel
