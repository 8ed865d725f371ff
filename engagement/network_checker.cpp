#include "engagement/network_checker.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/web_client.h"
#include "engine/platform/web_request.h"

namespace tonkerel {

bool NetworkChecker::active_ = false;

void NetworkChecker::update() {
    if (!active_) return;
    timer_ += engine().time().deltaTime();
    if (timer_ <= pingInterval) return;
    timer_ = 0.0f;
    startRoutine(ping([this](bool ok) { countPing(ok); }));
}

void NetworkChecker::countPing(bool ok) {
    failures_ = ok ? 0 : failures_ + 1;
    reachable_ = failures_ < allowedFailures;
    if (!reachable_) engine::Log::warning("CHECKED NETWORK ERROR :: PING URL " + pingUrl);
}

void NetworkChecker::checkNetwork(std::function<void(bool)> onDone) {
    startRoutine(ping(std::move(onDone)));
}

engine::Routine NetworkChecker::ping(std::function<void(bool)> onDone) {
    const std::shared_ptr<engine::WebRequest> request = engine().web().get(pingUrl);
    co_await engine::waitFor(request);
    if (onDone) onDone(!request->hasError());
}

}  // namespace tonkerel
