#include "bench/support/load_client.h"

#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "bench/support/client_socket.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kMaxHeadBytes = 64 * 1024;
constexpr int kEventsPerWait = 256;
constexpr int kWaitMillis = 5;

// `needle` in lower case.
size_t findIgnoringCase(std::string_view haystack, std::string_view needle) {
    auto at = std::search(
        haystack.begin(), haystack.end(), needle.begin(), needle.end(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return at == haystack.end() ? std::string_view::npos
                                : static_cast<size_t>(at - haystack.begin());
}

}  // namespace

uint32_t LoadResult::percentileMicros(double p) const {
    if (latenciesMicros.empty()) return 0;
    size_t at = static_cast<size_t>(p * static_cast<double>(latenciesMicros.size()));
    return latenciesMicros[std::min(at, latenciesMicros.size() - 1)];
}

void LoadClient::format(const LoadRequest& request, const std::string& host, std::string& out) {
    out.clear();
    out.append(request.method).append(" ").append(request.target).append(" HTTP/1.1\r\nHost: ");
    out.append(host).append("\r\n");
    for (const auto& [name, value] : request.headers)
        out.append(name).append(": ").append(value).append("\r\n");
    if (!request.body.empty() || request.method == "POST" || request.method == "PUT")
        out.append("Content-Length: ").append(std::to_string(request.body.size())).append("\r\n");
    out.append("\r\n").append(request.body);
}

size_t LoadClient::answerLength(std::string_view data, int& status, bool& closes) {
    constexpr size_t kBad = std::string_view::npos;
    size_t headEnd = data.find("\r\n\r\n");
    if (headEnd == kBad) return data.size() > kMaxHeadBytes ? kBad : 0;
    std::string_view head = data.substr(0, headEnd + 2);
    if (head.size() < 12 || head.substr(0, 7) != "HTTP/1.") return kBad;
    status = 0;
    for (char c : head.substr(9, 3)) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return kBad;
        status = status * 10 + (c - '0');
    }
    size_t field = findIgnoringCase(head, "\r\ncontent-length:");
    if (field == kBad) return kBad;
    size_t length = 0;
    size_t at = field + 17;
    while (at < head.size() && head[at] == ' ')
        ++at;
    for (; at < head.size() && std::isdigit(static_cast<unsigned char>(head[at])); ++at)
        length = length * 10 + static_cast<size_t>(head[at] - '0');
    closes = findIgnoringCase(head, "\r\nconnection: close") != kBad;
    size_t total = headEnd + 4 + length;
    return data.size() >= total ? total : 0;
}

struct LoadClient::Connection {
    size_t index = 0;
    int fd = -1;
    uint64_t sent = 0;
    LoadRequest request;
    std::string out;
    size_t outOffset = 0;
    bool wantsWrite = false;
    std::string in;
    Clock::time_point sentAt;
};

// One thread's share of the connections, on its own epoll set; it keeps its own latencies, so
// the threads share nothing while they run.
struct LoadClient::Worker {
    const LoadClient& client;
    std::string host;
    Clock::time_point measureFrom;
    Clock::time_point until;
    int epoll = -1;
    std::vector<Connection> connections;
    std::vector<uint32_t> latencies;
    std::map<int, uint64_t> statuses;
    uint64_t failures = 0;

    explicit Worker(const LoadClient& owner) : client(owner) {}
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    ~Worker() {
        for (auto& connection : connections)
            if (connection.fd >= 0) ::close(connection.fd);
        if (epoll >= 0) ::close(epoll);
    }

    bool watch(Connection& connection) {
        if (!ClientSocket::setNonBlocking(connection.fd)) return false;
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = connection.index;
        return ::epoll_ctl(epoll, EPOLL_CTL_ADD, connection.fd, &event) == 0;
    }

    void setWriteInterest(Connection& connection, bool on) {
        if (connection.wantsWrite == on) return;
        connection.wantsWrite = on;
        epoll_event event{};
        event.events = EPOLLIN | (on ? EPOLLOUT : 0u);
        event.data.u64 = connection.index;
        ::epoll_ctl(epoll, EPOLL_CTL_MOD, connection.fd, &event);
    }

    Connection& byIndex(uint64_t index) { return connections[index / client.options_.threads]; }

    void run() {
        for (auto& connection : connections)
            sendNext(connection);
        std::array<epoll_event, kEventsPerWait> events;
        while (Clock::now() < until) {
            int ready = ::epoll_wait(epoll, events.data(), kEventsPerWait, kWaitMillis);
            for (int i = 0; i < ready; ++i) {
                Connection& connection = byIndex(events[i].data.u64);
                if (connection.fd < 0) continue;
                if (events[i].events & EPOLLOUT) flush(connection);
                if (events[i].events & (EPOLLIN | EPOLLERR | EPOLLHUP)) receive(connection);
            }
        }
    }

    void sendNext(Connection& connection) {
        LoadRequest& request = connection.request;
        request.method = "GET";
        request.target.assign(1, '/');  // not = "/": a false GCC 12 -Wrestrict at -O3
        request.headers.clear();
        request.body.clear();
        client.maker_(connection.index, connection.sent++, request);
        format(request, host, connection.out);
        connection.outOffset = 0;
        connection.sentAt = Clock::now();
        flush(connection);
    }

    void flush(Connection& connection) {
        while (connection.outOffset < connection.out.size()) {
            ssize_t n = ::send(connection.fd, connection.out.data() + connection.outOffset,
                               connection.out.size() - connection.outOffset, MSG_NOSIGNAL);
            if (n > 0) {
                connection.outOffset += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return setWriteInterest(connection, true);
            return broken(connection);
        }
        setWriteInterest(connection, false);
    }

    void receive(Connection& connection) {
        char chunk[16 * 1024];
        bool ended = false;
        for (;;) {
            ssize_t n = ::recv(connection.fd, chunk, sizeof chunk, 0);
            if (n > 0) {
                connection.in.append(chunk, static_cast<size_t>(n));
                if (static_cast<size_t>(n) < sizeof chunk) break;  // drained; epoll says if more
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            ended = true;  // closed or reset
            break;
        }
        int status = 0;
        bool closes = false;
        size_t length = answerLength(connection.in, status, closes);
        if (length == std::string_view::npos || (length == 0 && ended)) return broken(connection);
        if (length == 0) return;
        record(connection, status);
        connection.in.erase(0, length);
        if ((closes || ended) && !reconnect(connection)) return;
        sendNext(connection);
    }

    void record(const Connection& connection, int status) {
        auto now = Clock::now();
        if (connection.sentAt < measureFrom || now > until) return;
        auto micros =
            std::chrono::duration_cast<std::chrono::microseconds>(now - connection.sentAt);
        latencies.push_back(static_cast<uint32_t>(micros.count()));
        ++statuses[status];
    }

    void broken(Connection& connection) {
        ++failures;
        if (reconnect(connection)) sendNext(connection);
    }

    bool reconnect(Connection& connection) {
        ::close(connection.fd);  // also leaves the epoll set
        connection.in.clear();
        connection.wantsWrite = false;
        std::string error;
        connection.fd = ClientSocket::open(host, client.options_.port, error);
        if (connection.fd >= 0 && watch(connection)) return true;
        if (connection.fd >= 0) ::close(connection.fd);
        connection.fd = -1;  // this connection stays out for the rest of the run
        return false;
    }
};

LoadClient::LoadClient(LoadClientOptions options, LoadRequestMaker maker)
    : options_(std::move(options)), maker_(std::move(maker)) {
    options_.threads = std::max(options_.threads, 1);
}

bool LoadClient::run(LoadResult& result, std::string& error) {
    std::vector<std::unique_ptr<Worker>> workers;
    for (int t = 0; t < options_.threads; ++t) {
        workers.push_back(std::make_unique<Worker>(*this));
        workers.back()->host = options_.host;
        workers.back()->epoll = ::epoll_create1(EPOLL_CLOEXEC);
        if (workers.back()->epoll < 0) {
            error = std::string("epoll: ") + std::strerror(errno);
            return false;
        }
    }
    for (size_t i = 0; i < options_.connections; ++i) {
        Worker& worker = *workers[i % workers.size()];
        Connection& connection = worker.connections.emplace_back();
        connection.index = i;
        connection.fd = ClientSocket::open(options_.host, options_.port, error);
        if (connection.fd < 0 || !worker.watch(connection)) {
            if (connection.fd >= 0) error = "cannot watch a connection";
            return false;
        }
    }
    auto measureFrom = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(options_.warmupSeconds));
    auto until = measureFrom + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(options_.seconds));
    std::vector<std::thread> threads;
    for (auto& worker : workers) {
        worker->measureFrom = measureFrom;
        worker->until = until;
        worker->latencies.reserve(1 << 20);
        threads.emplace_back([&w = *worker] { w.run(); });
    }
    for (auto& thread : threads)
        thread.join();

    result = LoadResult{};
    result.seconds = options_.seconds;
    for (auto& worker : workers) {
        result.latenciesMicros.insert(result.latenciesMicros.end(), worker->latencies.begin(),
                                      worker->latencies.end());
        result.failures += worker->failures;
        for (auto [status, count] : worker->statuses)
            result.statuses[status] += count;
    }
    std::sort(result.latenciesMicros.begin(), result.latenciesMicros.end());
    result.answers = result.latenciesMicros.size();
    return true;
}

bool LoadClient::readAnswer(int fd, int& status, bool& closes, std::string& error) {
    std::string answer;
    char chunk[4096];
    for (;;) {
        size_t length = answerLength(answer, status, closes);
        if (length == std::string_view::npos) {
            error = "an answer that cannot be read";
            return false;
        }
        if (length > 0) return true;
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            error = n == 0 ? "the server closed the connection"
                           : std::string("recv: ") + std::strerror(errno);
            return false;
        }
        answer.append(chunk, static_cast<size_t>(n));
    }
}

}  // namespace bench
