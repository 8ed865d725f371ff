// What one tap on a share control came to, for reports.
#pragma once

#include <string>

namespace tonkerel {

struct ShareEvent {
    // False: the storage permission was not there in time, and nothing was shared.
    bool granted = false;
    // The screenshot in the data folder.
    std::string picture;
    // Its copy in the user's pictures folder; empty when none was made.
    std::string savedTo;
    bool copiedToClipboard = false;
};

}  // namespace tonkerel
