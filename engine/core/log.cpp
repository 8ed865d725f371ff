#include "engine/core/log.h"

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    LogLevel consoleLevel = LogLevel::Info;
    FILE* file = nullptr;
    bool capturing = false;
    std::vector<LogLine> capture;
};

LogState& state() {
    static LogState s;
    return s;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (level >= s.consoleLevel) {
        std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(text.size()),
                     text.data());
    }
    if (s.file) {
        std::fprintf(s.file, "[%s] %.*s\n", levelName(level), static_cast<int>(text.size()),
                     text.data());
        std::fflush(s.file);
    }
    if (s.capturing) s.capture.push_back({level, std::string(text)});
}

void Log::setConsoleLevel(LogLevel level) {
    std::lock_guard lock(state().mutex);
    state().consoleLevel = level;
}

bool Log::openFile(const std::string& path) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

void Log::startCapture() {
    std::lock_guard lock(state().mutex);
    state().capturing = true;
}

void Log::stopCapture() {
    std::lock_guard lock(state().mutex);
    state().capturing = false;
}

std::vector<LogLine> Log::captured() {
    std::lock_guard lock(state().mutex);
    return state().capture;
}

bool Log::capturedContains(std::string_view fragment) {
    std::lock_guard lock(state().mutex);
    for (const LogLine& line : state().capture) {
        if (line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

bool Log::capturedContains(LogLevel level, std::string_view fragment) {
    std::lock_guard lock(state().mutex);
    for (const LogLine& line : state().capture) {
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

void Log::clearCapture() {
    std::lock_guard lock(state().mutex);
    state().capture.clear();
}

size_t LogCapture::count(std::string_view fragment) const {
    size_t n = 0;
    for (const LogLine& line : Log::captured()) {
        if (line.text.find(fragment) != std::string::npos) ++n;
    }
    return n;
}

}  // namespace engine
