// How soon the game's window shows its first frame: launches the game as built (or the program
// given) in its real window, again and again, and reads the instant of its first present
// through a small library preloaded into it (probe/first_present_probe.cpp). Each launch is
// timed from just before the fork; the data folder has launched once before. Needs a display
// (Xvfb will do). Goal: at most 200 ms, with the software renderer and through OpenGL.
//   DISPLAY=:1 first_frame_bench [runs=20] [--program PATH]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

long long monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Milliseconds from the fork to the first present; below 0 when the game showed none.
double launch(const fs::path& program, const fs::path& probe, const fs::path& data,
              const fs::path& mark, bool software) {
    std::vector<std::string> args = {program.string(), "--data-dir", data.string(), "--seconds",
                                     "0.3"};
    if (software) args.push_back("--software");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    fs::remove(mark);
    std::fflush(stdout);
    const long long begin = monotonicNanoseconds();
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("LD_PRELOAD", probe.c_str(), 1);
        ::setenv("FIRST_PRESENT_FILE", mark.c_str(), 1);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return -1.0;
    long long presented = 0;
    std::ifstream(mark) >> presented;
    return presented > 0 ? static_cast<double>(presented - begin) / 1e6 : -1.0;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 20;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    fs::path program = self.parent_path().parent_path() / "app" / "tonkerel";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) {
            program = fs::absolute(argv[++i]);
        } else {
            runs = std::max(1, std::atoi(argv[i]));
        }
    }
    const fs::path probe = self.parent_path() / "libfirst_present_probe.so";
    if (!std::getenv("DISPLAY") || !fs::exists(probe)) {
        std::fprintf(stderr, "first_frame_bench needs DISPLAY and %s\n", probe.c_str());
        return 2;
    }
    std::string pattern = (fs::temp_directory_path() / "tonkerel-first-frame-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    const fs::path data = fs::path(pattern) / "data";
    const fs::path mark = fs::path(pattern) / "first-present";
    // The first launch sets the folder up (and plays offline, as a new install does).
    launch(program, probe, data, mark, true);
    int code = 0;
    for (const bool software : {true, false}) {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            const double ms = launch(program, probe, data, mark, software);
            if (ms < 0.0) {
                std::fprintf(stderr, "%s showed no frame\n", program.c_str());
                code = 1;
                break;
            }
            times.push_back(ms);
        }
        if (times.empty()) continue;
        std::sort(times.begin(), times.end());
        std::printf("first frame %-9s over %d launches: min %.1f ms, median %.1f ms, max %.1f ms\n",
                    software ? "software" : "OpenGL", static_cast<int>(times.size()), times.front(),
                    times[times.size() / 2], times.back());
    }
    fs::remove_all(pattern, ec);
    return code;
}
