// The banned-account notice: a panel that cannot be dismissed, with the configuration's
// "banned_message" (or the built-in one) and a button to the "cs_url" support address (or the
// support page). The backend client shows it when the login says the account is banned; the
// main menu shows it at start from the stored ban. Depends on NoticePanel.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engagement/notice_panel.h"

namespace tonkerel {

class BannedNotice : public NoticePanel {
public:
    static constexpr const char* kDefaultMessage =
        "Your account is banned because some actions violate our policy. If you have questions, "
        "please contact our!";

    // The one live notice, or null.
    static BannedNotice* instance() { return instance_; }

    // A setting: where the player asks about the ban when the configuration names no address.
    std::string supportPage;

    // `config` may be null or not an object: the built-in message and the support page then.
    void showBannedAccountPopup(const nlohmann::json& config);

protected:
    void awake() override;
    void onDestroy() override;

private:
    static BannedNotice* instance_;
};

}  // namespace tonkerel
