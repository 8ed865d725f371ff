#include "tests/server/support/server_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace testsupport {

ServerProcess::~ServerProcess() {
    if (pid_ > 0) {
        kill(SIGKILL);
        wait();
    }
    if (output_ >= 0) close(output_);
}

std::string ServerProcess::program() {
    const char* tools = std::getenv("TONKEREL_TOOL_DIR");  // <build>/tools/level
    std::filesystem::path build = tools ? std::filesystem::path(tools).parent_path().parent_path()
                                        : std::filesystem::current_path().parent_path();
    return (build / "server" / "tonkerel-server").string();
}

bool ServerProcess::start(const std::vector<std::string>& args, uint16_t port) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    std::vector<std::string> argv = {program(), "serve"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back("--listen");
    argv.push_back("127.0.0.1:" + std::to_string(port));
    pid_ = fork();
    if (pid_ == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> raw;
        for (auto& arg : argv)
            raw.push_back(arg.data());
        raw.push_back(nullptr);
        execv(raw[0], raw.data());
        _exit(127);
    }
    close(pipeFds[1]);
    output_ = pipeFds[0];
    if (pid_ < 0) return false;

    // The program prints "... serving on http://127.0.0.1:PORT/" once it accepts requests.
    std::string seen;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd fd{output_, POLLIN, 0};
        if (poll(&fd, 1, 100) <= 0) continue;
        char buffer[256];
        ssize_t n = read(output_, buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, size_t(n));
        auto at = seen.find("http://127.0.0.1:");
        auto end = at == std::string::npos ? at : seen.find('/', at + 17);
        if (end != std::string::npos) {
            port_ = uint16_t(std::stoi(seen.substr(at + 17, end - at - 17)));
            return true;
        }
    }
    kill(SIGKILL);
    wait();
    return false;
}

void ServerProcess::kill(int signal) {
    if (pid_ > 0) ::kill(pid_, signal);
}

int ServerProcess::wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    if (output_ >= 0) {
        close(output_);
        output_ = -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
