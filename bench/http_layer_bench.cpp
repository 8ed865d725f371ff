// The HTTP layer alone: how many answers a second it gives, and how fast, when the handler answers
// a fixed JSON body at once (the "bare answer" ceiling every real request stays under), and
// what thousands of idle keep-alive connections cost it in memory. The server runs in a child
// process, this same program with --serve-only, pinned to two cores; the load client runs here
// on the other cores, so the two never share a core.
//   http_layer_bench [--connections 64] [--seconds 5] [--server-threads 2] [--client-threads 4]
//                    [--idle 10000] [--httplib] [--server-cpus 0,1] [--no-pin]
// --idle N also holds N more keep-alive connections open (each served once) during the run and
// prints the server's resident memory before and after opening them. --httplib serves the same
// answer with cpp-httplib (TCP_NODELAY, one pool thread per open connection) for comparison.
// The server part can be run on its own and loaded from elsewhere:
//   taskset -c 0,1 http_layer_bench --serve-only 8640 [--server-threads 2] [--httplib]
// It prints "port N" and serves until its standard input closes; load it with --port N
// [--server-pid PID] (--server-cpus still keeps the client off the server's cores).
#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/cpu_list.h"
#include "bench/support/idle_connections.h"
#include "bench/support/load_client.h"
#include "bench/support/process_memory.h"
#include "engine/core/log.h"
#include "server/file_limit.h"
#include "server/http_server.h"

namespace {

using tonkerel::server::HttpRequest;
using tonkerel::server::HttpResponder;
using tonkerel::server::HttpResponse;

constexpr const char* kHost = "127.0.0.1";
constexpr const char* kBody = R"({"ok":true,"service":"tonkerel-server"})";

struct Settings {
    size_t connections = 64;
    double seconds = 5.0;
    int serverThreads = 2;
    int clientThreads = 4;
    size_t idle = 0;
    bool httplib = false;
    size_t httplibPool = 0;  // 0: one thread per connection the run opens, and a few spare
    std::string serverCpus = "0,1";
    bool noPin = false;
    int serveOnly = -1;
    int port = 0;          // load a server already running on this port instead of starting one
    pid_t serverPid = -1;  // ...whose memory is read from this process
};

void raiseFileLimit() {
    std::string error;
    if (!tonkerel::server::FileLimit::raiseToHardLimit(error))
        std::fprintf(stderr, "%s\n", error.c_str());
}

// Serves until standard input reaches its end (the parent closes it, or a user types ^D).
void waitForEndOfInput() {
    char chunk[256];
    while (::read(STDIN_FILENO, chunk, sizeof chunk) > 0) {
    }
}

int serveBeast(const Settings& settings) {
    tonkerel::server::HttpServerOptions options;
    options.host = kHost;
    options.port = static_cast<uint16_t>(settings.serveOnly);
    options.threads = settings.serverThreads;
    tonkerel::server::HttpServer server(options, [](HttpRequest&&, HttpResponder respond) {
        HttpResponse response;
        response.body = kBody;
        respond(std::move(response));
    });
    std::string error;
    if (!server.listen(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    server.start();
    std::printf("port %u\n", server.port());
    std::fflush(stdout);
    waitForEndOfInput();
    server.stop();
    return 0;
}

int serveHttplib(const Settings& settings) {
    raiseFileLimit();
    httplib::Server server;
    size_t pool = settings.httplibPool > 0 ? settings.httplibPool : 64;
    // A keep-alive connection holds its pool thread for as long as it stays open.
    server.new_task_queue = [pool] { return new httplib::ThreadPool(pool); };
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(1u << 30);
    server.set_keep_alive_timeout(300);
    server.Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kBody, "application/json");
    });
    int port = settings.serveOnly == 0
                   ? server.bind_to_any_port(kHost)
                   : (server.bind_to_port(kHost, settings.serveOnly) ? settings.serveOnly : -1);
    if (port <= 0) {
        std::fprintf(stderr, "cannot listen on %s:%d\n", kHost, settings.serveOnly);
        return 1;
    }
    std::thread serving([&] { server.listen_after_bind(); });
    std::printf("port %d\n", port);
    std::fflush(stdout);
    waitForEndOfInput();
    server.stop();
    serving.join();
    return 0;
}

struct Child {
    pid_t pid = -1;
    int input = -1;  // the child's standard input: closing it stops the server
    uint16_t port = 0;
};

// Starts this program again with --serve-only 0, pinned to the server's cores, and reads the
// port it took.
bool startServer(const Settings& settings, const std::optional<bench::CpuList>& cpus,
                 Child& child) {
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return false;
    size_t pool =
        settings.httplibPool > 0 ? settings.httplibPool : settings.connections + settings.idle + 16;
    std::vector<std::string> args = {"http_layer_bench", "--serve-only", "0", "--server-threads",
                                     std::to_string(settings.serverThreads)};
    if (settings.httplib)
        args.insert(args.end(), {"--httplib", "--httplib-pool", std::to_string(pool)});
    child.pid = ::fork();
    if (child.pid < 0) return false;
    if (child.pid == 0) {
        ::dup2(toChild[0], STDIN_FILENO);
        ::dup2(fromChild[1], STDOUT_FILENO);
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
            ::close(fd);
        if (cpus) cpus->pin();
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv("/proc/self/exe", argv.data());
        std::_Exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    child.input = toChild[1];
    FILE* output = ::fdopen(fromChild[0], "r");
    unsigned port = 0;
    bool read = output && std::fscanf(output, "port %u", &port) == 1;
    if (output) std::fclose(output);
    child.port = static_cast<uint16_t>(port);
    return read && port > 0;
}

void stopServer(Child& child) {
    if (child.input < 0) return;  // not ours
    ::close(child.input);
    if (child.pid > 0) ::waitpid(child.pid, nullptr, 0);
}

// Pins this process (the client) to every core it may use that the server does not.
std::optional<bench::CpuList> pinClient(const bench::CpuList& server) {
    std::optional<bench::CpuList> allowed = bench::CpuList::allowed();
    if (!allowed) return std::nullopt;
    bench::CpuList mine = allowed->without(server);
    if (!mine.pin()) return std::nullopt;
    return mine;
}

void printLoad(const bench::LoadResult& result, size_t connections) {
    std::string statuses;
    for (auto [status, count] : result.statuses)
        statuses += " " + std::to_string(status) + ":" + std::to_string(count);
    std::printf(
        "load: %zu connections, %.1f s: %llu requests answered, %.0f requests/s, %llu failures, "
        "statuses%s\n",
        connections, result.seconds, static_cast<unsigned long long>(result.answers),
        result.answersPerSecond(), static_cast<unsigned long long>(result.failures),
        statuses.empty() ? " none" : statuses.c_str());
    std::printf("latency: p50 %u us, p99 %u us, max %u us\n", result.percentileMicros(0.50),
                result.percentileMicros(0.99), result.maxMicros());
}

int measure(const Settings& settings) {
    raiseFileLimit();
    std::optional<bench::CpuList> serverCpus;
    if (!settings.noPin) {
        serverCpus = bench::CpuList::parse(settings.serverCpus);
        if (!serverCpus) {
            std::fprintf(stderr, "http_layer_bench: --server-cpus '%s' is not a cpu list\n",
                         settings.serverCpus.c_str());
            return 2;
        }
    }
    Child child;
    if (settings.port > 0) {
        child.port = static_cast<uint16_t>(settings.port);
        child.pid = settings.serverPid;
    } else if (!startServer(settings, serverCpus, child)) {
        std::fprintf(stderr, "http_layer_bench: the server did not start\n");
        stopServer(child);
        return 1;
    }
    std::optional<bench::CpuList> clientCpus = serverCpus ? pinClient(*serverCpus) : std::nullopt;
    std::string server =
        settings.port > 0 ? "already serving on port " + std::to_string(settings.port)
                          : std::string(settings.httplib ? "cpp-httplib" : "HttpServer (Beast)") +
                                ", " + std::to_string(settings.serverThreads) + " threads";
    std::printf("server: %s on cpus %s; client: %d threads on cpus %s\n", server.c_str(),
                serverCpus ? serverCpus->describe().c_str() : "any", settings.clientThreads,
                clientCpus ? clientCpus->describe().c_str() : "any (shared with the server)");

    int code = 0;
    bench::IdleConnections idle;
    if (settings.idle > 0) {
        long before = bench::ProcessMemory::residentKilobytes(child.pid);
        std::string error;
        if (!idle.open(kHost, child.port, settings.idle, bench::LoadRequest{}, error))
            std::fprintf(stderr, "http_layer_bench: idle connection %zu: %s\n", idle.size() + 1,
                         error.c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        long after = bench::ProcessMemory::residentKilobytes(child.pid);
        std::printf(
            "idle: %zu keep-alive connections; server resident %.1f MB before, %.1f MB after, "
            "%.2f KB each\n",
            idle.size(), before / 1024.0, after / 1024.0,
            idle.size() ? double(after - before) / double(idle.size()) : 0.0);
    }
    bench::LoadClientOptions options;
    options.host = kHost;
    options.port = child.port;
    options.connections = settings.connections;
    options.threads = settings.clientThreads;
    options.seconds = settings.seconds;
    bench::LoadClient client(options, [](size_t, uint64_t, bench::LoadRequest&) {});
    bench::LoadResult result;
    std::string error;
    if (client.run(result, error)) {
        printLoad(result, settings.connections);
        std::printf("server resident after the run: %.1f MB\n",
                    bench::ProcessMemory::residentKilobytes(child.pid) / 1024.0);
    } else {
        std::fprintf(stderr, "http_layer_bench: %s\n", error.c_str());
        code = 1;
    }
    idle.close();
    stopServer(child);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    CLI::App app{"The HTTP layer's bare answer: answers per second, latency, idle memory"};
    app.add_option("--connections", settings.connections,
                   "keep-alive connections sending requests");
    app.add_option("--seconds", settings.seconds, "measured time");
    app.add_option("--server-threads", settings.serverThreads, "the server's threads");
    app.add_option("--client-threads", settings.clientThreads, "the load client's threads");
    app.add_option("--idle", settings.idle, "idle keep-alive connections held open meanwhile");
    app.add_flag("--httplib", settings.httplib, "serve with cpp-httplib instead");
    app.add_option("--httplib-pool", settings.httplibPool, "cpp-httplib's pool threads");
    app.add_option("--server-cpus", settings.serverCpus, "the server's cores, e.g. 0,1 or 0-1");
    app.add_flag("--no-pin", settings.noPin, "pin neither the server nor the client");
    app.add_option("--serve-only", settings.serveOnly, "only serve, on this port (0: any)");
    app.add_option("--port", settings.port, "load the server already serving on this port");
    app.add_option("--server-pid", settings.serverPid, "that server's process, for its memory");
    CLI11_PARSE(app, argc, argv);
    engine::Log::setConsoleLevel(engine::LogLevel::Warning);
    if (settings.serveOnly >= 0)
        return settings.httplib ? serveHttplib(settings) : serveBeast(settings);
    return measure(settings);
}
