#include "engine/platform/display.h"

#include "engine/core/log.h"

namespace engine {

std::optional<Image> Display::capture() const {
    if (!capture_) {
        Log::warning("Display: no screen to capture");
        return std::nullopt;
    }
    return capture_();
}

bool Display::setClipboardText(const std::string& text) const {
    if (!clipboard_) {
        Log::info("Display: no clipboard here; not copied: " + text);
        return false;
    }
    return clipboard_(text);
}

}  // namespace engine
