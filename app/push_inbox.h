// Push messages from a file, for headless runs and tests: one message a line as the service
// sends them ({"title", "body", "data"}), with "at", the second of the run it arrives (0 when
// absent). Blank lines and lines starting with '#' are skipped; a line that is not a JSON value
// is logged and skipped, and anything else goes to the push library as it is, which checks it.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"

namespace tonkerel {

class DesktopPushService;

class PushInbox : public engine::Component {
public:
    // On an object of its own; null, with a log line, when the file cannot be read.
    static PushInbox* install(engine::Scene& scene, DesktopPushService& service,
                              const std::string& path);

    // The messages of the file's text, in the order they are due.
    void load(const std::string& text);
    std::size_t waiting() const { return due_.size() - next_; }

protected:
    void update() override;

private:
    struct Due {
        double at = 0.0;
        nlohmann::json message;
    };

    DesktopPushService* service_ = nullptr;
    std::vector<Due> due_;
    std::size_t next_ = 0;
};

}  // namespace tonkerel
