// What a launch of the game costs, measured on the program as built: a headless start (the
// process from exec to the end of its first frame, on a data folder that has launched before)
// and the peak memory of a headless bot play of song 1 for 60 seconds of game time, then for
// 600. Goals: a start at most 60 ms, a play's peak memory at most 48 MB. Each figure is the
// median of a few runs (the time) or the largest of them (the memory), read from the child's
// resource usage. Arguments: runs (default 10).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Run {
    double seconds = 0;
    long peakKilobytes = 0;
    bool ok = false;
};

// Runs the game with `args`, its output thrown away.
Run runGame(const fs::path& program, std::vector<std::string> args) {
    args.insert(args.begin(), program.string());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // What this process has printed must not be printed again by the child.
    std::fflush(stdout);
    const auto begin = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    Run run;
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    run.peakKilobytes = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    std::error_code ec;
    const fs::path program =
        fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "app" / "tonkerel";
    std::string pattern = (fs::temp_directory_path() / "tonkerel-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    const fs::path data = fs::path(pattern) / "data";
    const std::vector<std::string> base = {"--headless", "--data-dir", data.string()};
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = base;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };

    // The first launch sets the folder up (and plays offline, as a new install does).
    const Run first = runGame(program, with({"--seconds", "0.02"}));
    std::vector<double> starts;
    for (int i = 0; i < runs; ++i) {
        const Run start = runGame(program, with({"--seconds", "0.02"}));
        if (!start.ok) {
            std::fprintf(stderr, "%s did not start\n", program.c_str());
            return 1;
        }
        starts.push_back(start.seconds);
    }
    std::sort(starts.begin(), starts.end());
    std::printf(
        "headless start (to the end of the first frame): first launch %.1f ms, later "
        "launches median %.1f ms, best %.1f ms over %d\n",
        first.seconds * 1e3, starts[starts.size() / 2] * 1e3, starts.front() * 1e3, runs);
    for (const char* seconds : {"60", "600"}) {
        long peak = 0;
        for (int i = 0; i < std::min(runs, 3); ++i) {
            const Run play = runGame(program, with({"--bot", "--pick", "1", "--seconds", seconds}));
            if (!play.ok) {
                std::fprintf(stderr, "the bot play did not finish\n");
                return 1;
            }
            peak = std::max(peak, play.peakKilobytes);
        }
        std::printf("headless bot play of %s s: peak memory %.1f MB\n", seconds, peak / 1024.0);
    }
    fs::remove_all(pattern, ec);
    return 0;
}
