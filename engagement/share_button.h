// The share control's behaviour: a screenshot of the game with a short text goes to the
// platform's share facility, once the game may write to external storage. Without the
// permission it is asked for; half a second after the tap the share goes ahead if the
// permission is there by then, and otherwise nothing is shared (a grant that comes later does
// not start it). Depends on PermissionRequester and ShareUtil.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engagement/share_event.h"
#include "engine/core/component.h"

namespace tonkerel {

class ShareButton : public engine::Component {
public:
    static constexpr float kPermissionWaitSeconds = 0.5f;
    static constexpr const char* kDeniedLog = "Error permision write extenal";

    // What goes with the picture; the scene sets the game's own.
    std::string shareText;
    // Told of a tap that shared nothing for want of the permission (a share that goes ahead
    // is told of by the share facility).
    std::function<void(const ShareEvent&)> onShare;

    void Share();

private:
    engine::Routine shareRoutine();
};

}  // namespace tonkerel
