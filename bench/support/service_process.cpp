#include "bench/support/service_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "bench/support/client_socket.h"
#include "bench/support/load_client.h"
#include "bench/support/process_memory.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kHost = "127.0.0.1";
// Often enough that the figure is not rounded up by the polling, rarely enough that the
// connection attempts don't take a core from the start-up they time.
constexpr auto kPollInterval = std::chrono::milliseconds(2);
constexpr int kProbeTimeoutSeconds = 2;

double secondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

ServiceProcess::~ServiceProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

uint16_t ServiceProcess::freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool ServiceProcess::start(const std::string& program, const std::vector<std::string>& args,
                           const std::optional<CpuList>& cores, const std::string& consoleLog,
                           std::string& error) {
    if (pid_ > 0) {
        error = "the server is already running";
        return false;
    }
    port_ = freePort();
    if (port_ == 0) {
        error = "no free loopback port";
        return false;
    }
    std::vector<std::string> argv = {program, "serve"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.insert(argv.end(), {"--listen", std::string(kHost) + ":" + std::to_string(port_)});
    commandLine_ = cores ? "taskset -c " + cores->describe() : "";
    for (const std::string& arg : argv)
        commandLine_ += (commandLine_.empty() ? "" : " ") + arg;

    int log = ::open(consoleLog.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) {
        error = consoleLog + ": " + std::strerror(errno);
        return false;
    }
    // Made before the fork: the child of a threaded process must not allocate.
    std::vector<char*> raw;
    for (std::string& arg : argv)
        raw.push_back(arg.data());
    raw.push_back(nullptr);
    startedAt_ = Clock::now();
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0) ::dup2(null, STDIN_FILENO);
        if (cores && !cores->pin()) std::_Exit(126);
        ::execv(raw[0], raw.data());
        std::_Exit(127);
    }
    ::close(log);
    if (pid_ < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool ServiceProcess::exited(int& status) {
    if (pid_ <= 0) return true;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
    pid_ = -1;
    return true;
}

bool ServiceProcess::answersAvailable() const {
    std::string ignored;
    int fd = ClientSocket::open(kHost, port_, ignored);
    if (fd < 0) return false;
    ClientSocket::setTimeout(fd, kProbeTimeoutSeconds);
    LoadRequest request;
    request.target = "/v1/available";
    std::string bytes;
    LoadClient::format(request, kHost, bytes);
    bool answered = false;
    if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size())) {
        int status = 0;
        bool closes = false;
        answered = LoadClient::readAnswer(fd, status, closes, ignored) && status == 200;
    }
    ::close(fd);
    return answered;
}

std::optional<double> ServiceProcess::waitUntilAvailable(double timeoutSeconds,
                                                         std::string& error) {
    for (;;) {
        int status = 0;
        if (exited(status)) {
            error = "the server ended before it answered (exit status " +
                    std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
            return std::nullopt;
        }
        if (answersAvailable()) return secondsBetween(startedAt_, Clock::now());
        if (secondsBetween(startedAt_, Clock::now()) > timeoutSeconds) {
            error =
                "the server did not answer within " + std::to_string(int(timeoutSeconds)) + " s";
            return std::nullopt;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

bool ServiceProcess::stop(double graceSeconds, std::string& error) {
    if (pid_ <= 0) return true;
    ::kill(pid_, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(graceSeconds));
    int status = 0;
    while (!exited(status)) {
        if (Clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
            error = "the server did not stop within " + std::to_string(int(graceSeconds)) +
                    " s of SIGTERM; killed";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    error = "the server ended with status " +
            std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return false;
}

long ServiceProcess::residentKilobytes() const {
    return ProcessMemory::residentKilobytes(pid_);
}

double ServiceProcess::cpuSeconds() const {
    if (pid_ <= 0) return -1;
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The name in parentheses may hold spaces; the fields after it are plain.
    size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    // State is field 3; user and system time are fields 14 and 15.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14) user = std::stoull(field);
        if (index == 15) system = std::stoull(field);
    }
    return double(user + system) / double(::sysconf(_SC_CLK_TCK));
}

}  // namespace bench
