#include "framework/debug_log.h"

#include <string>

#include "engine/core/log.h"

namespace tonkerel {

void DebugLog::Log(std::string_view text) {
    std::string line(text);
    line += " VornDebug ";
    engine::Log::info(line);
}

}  // namespace tonkerel
