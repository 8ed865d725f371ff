#include "engagement/notice_panel.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/text.h"

namespace tonkerel {

void NoticePanel::present(const std::string& text, const std::string& address) {
    if (message) message->setText(text);
    targetAddress = address;
    showPopup();
}

void NoticePanel::showPopup() {
    if (panel) panel->setActive(true);
    tell("shown", targetAddress);
}

void NoticePanel::hidePopup() {
    if (panel) panel->setActive(false);
}

std::string NoticePanel::textOr(const nlohmann::json& object, const char* key,
                                const std::string& fallback) {
    if (!object.is_object()) return fallback;
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : fallback;
}

bool NoticePanel::isShown() const {
    return panel && panel->activeSelf();
}

void NoticePanel::onClick() {
    if (!openUrl || !openUrl(targetAddress))
        engine::Log::warning("Could not open " + targetAddress);
    tell("open", targetAddress);
}

void NoticePanel::tell(const char* what, const std::string& address) const {
    if (onEvent) onEvent(what, address);
}

}  // namespace tonkerel
