#include "app/push_inbox.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engagement/desktop_push_service.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "framework/json_util.h"

namespace tonkerel {

PushInbox* PushInbox::install(engine::Scene& scene, DesktopPushService& service,
                              const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        engine::Log::error("Push inbox: cannot read " + path);
        return nullptr;
    }
    auto* inbox = scene.createObject("PushInbox").addComponent<PushInbox>();
    inbox->service_ = &service;
    inbox->load(text.str());
    return inbox;
}

void PushInbox::load(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        Due due;
        if (!JsonUtil::TryParse(line, due.message)) {
            engine::Log::warning("Push inbox: line " + std::to_string(number) +
                                 " is not JSON; skipped");
            continue;
        }
        if (const auto at = due.message.is_object() ? due.message.find("at") : due.message.end();
            at != due.message.end()) {
            if (at->is_number()) due.at = at->get<double>();
            due.message.erase("at");
        }
        due_.push_back(std::move(due));
    }
    std::stable_sort(due_.begin(), due_.end(),
                     [](const Due& a, const Due& b) { return a.at < b.at; });
}

void PushInbox::update() {
    // The library takes messages once it has started.
    if (!service_ || !service_->started()) return;
    const double now = engine().time().realtimeSinceStartup();
    while (next_ < due_.size() && due_[next_].at <= now)
        service_->receive(due_[next_++].message);
}

}  // namespace tonkerel
