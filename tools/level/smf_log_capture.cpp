#include "tools/level/smf_log_capture.h"

#include <glib.h>

namespace tonkerel {
namespace {

// The domain libsmf logs under ("libsmf-CRITICAL **: ...").
constexpr const char* kSmfLogDomain = "libsmf";

// Debug and information lines are swallowed too, but only warnings and errors are kept.
void keepMessage(const gchar*, GLogLevelFlags level, const gchar* message, gpointer capture) {
    const bool error = (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL)) != 0;
    if (error || (level & G_LOG_LEVEL_WARNING) != 0) {
        static_cast<SmfLogCapture*>(capture)->keep(error, message);
    }
}

}  // namespace

SmfLogCapture::SmfLogCapture() {
    const auto levels =
        static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION);
    handler_ = g_log_set_handler(kSmfLogDomain, levels, keepMessage, this);
}

SmfLogCapture::~SmfLogCapture() {
    g_log_remove_handler(kSmfLogDomain, handler_);
}

std::string SmfLogCapture::firstOr(const std::string& fallback) const {
    return messages_.empty() ? fallback : messages_.front();
}

void SmfLogCapture::keep(bool error, const char* message) {
    sawError_ = sawError_ || error;
    messages_.emplace_back(message ? message : "");
}

}  // namespace tonkerel
