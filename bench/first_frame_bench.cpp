// How soon the game's window shows its first frame: launches the game as built (or the program
// given) in its real window, again and again, and reads the instant of its first present
// through a small library preloaded into it (probe/first_present_probe.cpp). Each launch is
// timed from just before the fork; the data folder has launched once before. Needs a display
// (Xvfb will do). Goal: at most 200 ms, with the software renderer and through OpenGL. With
// --against, another build is launched in turn with this one, so both meet the same load; on a
// machine others keep busy, --nice -20 (as root) gives the game the cores it would have alone.
//   DISPLAY=:1 first_frame_bench [runs=20] [--program PATH] [--against PATH] [--nice N]
#include <sys/resource.h>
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
int niceness = 0;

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
        if (niceness != 0) ::setpriority(PRIO_PROCESS, 0, niceness);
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
    std::vector<fs::path> programs = {self.parent_path().parent_path() / "app" / "tonkerel"};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) {
            programs.front() = fs::absolute(argv[++i]);
        } else if (std::strcmp(argv[i], "--nice") == 0 && i + 1 < argc) {
            niceness = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--against") == 0 && i + 1 < argc) {
            programs.push_back(fs::absolute(argv[++i]));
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
    launch(programs.front(), probe, data, mark, true);
    int code = 0;
    for (const bool software : {true, false}) {
        std::vector<std::vector<double>> times(programs.size());
        for (int i = 0; i < runs && code == 0; ++i) {
            for (std::size_t p = 0; p < programs.size(); ++p) {
                const double ms = launch(programs[p], probe, data, mark, software);
                if (ms < 0.0) {
                    std::fprintf(stderr, "%s showed no frame\n", programs[p].c_str());
                    code = 1;
                    break;
                }
                times[p].push_back(ms);
            }
        }
        for (std::size_t p = 0; p < programs.size() && code == 0; ++p) {
            std::vector<double>& sorted = times[p];
            std::sort(sorted.begin(), sorted.end());
            std::printf(
                "first frame %-8s over %d launches: min %.1f ms, median %.1f ms, max %.1f ms  "
                "(%s)\n",
                software ? "software" : "OpenGL", static_cast<int>(sorted.size()), sorted.front(),
                sorted[sorted.size() / 2], sorted.back(), programs[p].c_str());
        }
    }
    fs::remove_all(pattern, ec);
    return code;
}
