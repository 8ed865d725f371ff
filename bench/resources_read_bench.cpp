// Reading the shipped content through Resources, as the game's start-up does: every clip under
// Audio/ and the song table, from the page cache. Prints the milliseconds and megabytes per
// second (read a byte at a time through a stream, the same took some 150 ms here).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/resources.h"

int main() {
    engine::Log::setConsoleLevel(engine::LogLevel::Warning);
    const engine::Resources resources(engine::Resources::defaultRoots());
    std::vector<std::string> paths{"song_table"};
    std::error_code ec;
    for (const std::filesystem::path& root : resources.roots()) {
        for (const auto& entry : std::filesystem::directory_iterator(root / "Audio", ec))
            paths.push_back("Audio/" + entry.path().stem().string());
    }
    for (int pass = 0; pass < 3; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t bytes = 0;
        for (const std::string& path : paths) {
            if (auto read = resources.loadBytes(path)) bytes += read->size();
        }
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("resources_read_bench: %zu resources, %.1f MB in %.1f ms (%.0f MB/s)%s\n", paths.size(),
                    static_cast<double>(bytes) / 1e6, ms, static_cast<double>(bytes) / 1e3 / ms,
                    pass == 0 ? ", the first pass" : "");
    }
    return 0;
}
