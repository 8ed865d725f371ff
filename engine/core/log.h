// The engine log: information, warnings and errors, written to stderr, to a file in the data
// folder once one is opened, and to an in-memory capture that tests read.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }
    static void write(LogLevel level, std::string_view text);

    // Lines below this level are not printed to stderr (they still reach the file and capture).
    static void setConsoleLevel(LogLevel level);
    // Appends to this file from now on; an empty path closes it.
    static bool openFile(const std::string& path);

    static void startCapture();
    static void stopCapture();
    static std::vector<LogLine> captured();
    static bool capturedContains(std::string_view fragment);
    static bool capturedContains(LogLevel level, std::string_view fragment);
    static void clearCapture();
};

// Keeps the log captured for the life of a test scope.
class LogCapture {
public:
    LogCapture() {
        Log::clearCapture();
        Log::startCapture();
    }
    ~LogCapture() { Log::stopCapture(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const { return Log::captured(); }
    bool contains(std::string_view fragment) const { return Log::capturedContains(fragment); }
    bool contains(LogLevel level, std::string_view fragment) const {
        return Log::capturedContains(level, fragment);
    }
    size_t count(std::string_view fragment) const;
};

}  // namespace engine
