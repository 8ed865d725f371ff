// A load client for the service's benchmarks: N keep-alive connections spread over a few
// threads, each thread on its own epoll set. Every connection sends one request, waits for its
// answer, then sends the next (no pipelining), for a set time. The request a connection sends is
// made by a callback, so the same client drives the bare HTTP layer and signed game requests
// alike. The latency of every answer is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bench {

struct LoadRequest {
    std::string method = "GET";
    std::string target = "/";
    std::vector<std::pair<std::string, std::string>> headers;  // Host and Content-Length are added
    std::string body;
};

// Fills the request that connection `connection` sends as its `n`-th (from 0). Called on the
// client's threads, at the same time for different connections; the request comes in reset.
using LoadRequestMaker = std::function<void(size_t connection, uint64_t n, LoadRequest& request)>;

struct LoadClientOptions {
    std::string host = "127.0.0.1";  // an IPv4 literal
    uint16_t port = 0;
    size_t connections = 64;
    int threads = 2;
    double seconds = 5.0;
    double warmupSeconds = 0.5;  // answers to requests sent in this lead-in are not counted
};

struct LoadResult {
    uint64_t answers = 0;   // answered requests sent within the measured time
    uint64_t failures = 0;  // broken connections and answers that could not be read
    std::map<int, uint64_t> statuses;
    double seconds = 0;
    std::vector<uint32_t> latenciesMicros;  // one per answer, sorted

    double answersPerSecond() const { return seconds > 0 ? answers / seconds : 0; }
    // p in [0, 1]; 0 without answers.
    uint32_t percentileMicros(double p) const;
    uint32_t maxMicros() const { return latenciesMicros.empty() ? 0 : latenciesMicros.back(); }
};

class LoadClient {
public:
    LoadClient(LoadClientOptions options, LoadRequestMaker maker);

    // Connects every connection, drives them for the set time and closes them; false with a
    // one-line reason when the connections cannot be opened.
    bool run(LoadResult& result, std::string& error);

    // The bytes of a request; Host is `host`, Content-Length is added for a body.
    static void format(const LoadRequest& request, const std::string& host, std::string& out);
    // The length of the complete answer at the start of `data`, 0 while it is still incomplete,
    // or std::string_view::npos when it cannot be read (only Content-Length bodies are).
    static size_t answerLength(std::string_view data, int& status, bool& closes);
    // Reads one whole answer from the blocking descriptor `fd`; false with a one-line reason
    // when the connection breaks or the answer cannot be read.
    static bool readAnswer(int fd, int& status, bool& closes, std::string& error);

private:
    struct Connection;
    struct Worker;

    LoadClientOptions options_;
    LoadRequestMaker maker_;
};

}  // namespace bench
