// The service end to end under load, as `tonkerel-server serve` in a process of its own pinned to
// two cores, driven over loopback by the epoll load client on other cores. Figures printed:
//  - the bulk seed: 1,000,000 players on one song and 100,000 on each of 100 more (11,000,000
//    bests), the accounts, and sessions made in the store for the load's players (so the load
//    pays no logins); the seeded folders are kept for --reuse;
//  - start-up, from the fork to the first answered GET /v1/available, with 1,000,000 bests
//    (goal: within 2 s) and with 11,000,000;
//  - "update_high_score" reports, every one freshly signed and carrying a seeded player's
//    session, on 64, 256 and 1024 keep-alive connections: answers/s, p50, p99, max, statuses
//    (goal on SQLite: at least 20,000 reports/s with p99 within 5 ms);
//  - beside each, GET /v1/available on the same server and connections, which touches no
//    store: the HTTP layer's ceiling, and the share of it the reports reach;
//  - the same reports with 10,000 idle keep-alive connections held open, and the server's
//    resident memory before and after opening them;
//  - with --pg and --redis, the same on PostgreSQL with the ranks in Redis;
//  - argon2id password checks per second per core, at the parameters logins use.
//
//   server_load_bench [--data-dir DIR] [--reuse] [--connections 64,256,1024] [--seconds 5]
//                     [--server-cpus 0,1] [--client-cpus 2-7] [--client-threads 6]
//                     [--idle 10000] [--pg URL --redis URL] [--only PHASES] [--small]
//
// PHASES, comma-separated: seed, start, sqlite, idle, pg, login (default: all; pg only with
// --pg). --pg names a database the user may CREATE DATABASE from; the bench makes its own
// database beside it, and empties the Redis of --redis when it seeds. Start both on cores of
// their own, or they take the server's: `taskset -c 8-11 tests/server/services.sh start DIR`
// from the shell that then runs the bench (its watchdog stops them when that shell ends).
// --small seeds a tenth.
//
// Each connection waits for its answer before it sends again, so on N connections the mean
// latency is N divided by the rate: at 20,000 reports a second, p99 within 5 ms is only within
// reach up to about a hundred busy connections. The idle round is the case of many players
// connected: thousands of open connections, a few dozen of them busy at any moment.
#include <sys/resource.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <pqxx/pqxx>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/cpu_list.h"
#include "bench/support/idle_connections.h"
#include "bench/support/load_client.h"
#include "bench/support/service_process.h"
#include "engine/core/log.h"
#include "protocol/request_signature.h"
#include "protocol/wire.h"
#include "server/bench_seed.h"
#include "server/file_limit.h"
#include "server/password_hasher.h"
#include "server/postgres_store.h"
#include "server/redis_connection_pool.h"
#include "server/server_settings.h"
#include "server/session_tokens.h"
#include "server/sqlite_store.h"

namespace {

namespace fs = std::filesystem;
namespace p = tonkerel::protocol;
using namespace tonkerel::server;
using Clock = std::chrono::steady_clock;

constexpr const char* kHost = "127.0.0.1";
constexpr const char* kBigSong = "load-big";
constexpr const char* kMarkerFile = "seed.txt";
constexpr const char* kPostgresDatabase = "tonkerel_server_load_bench";
// Reports that beat the player's seeded best; the rest fall at or below it.
constexpr uint64_t kImprovingPercent = 10;
// Reports on the big song; the rest are spread over the 100 others.
constexpr uint64_t kBigSongPercent = 50;
constexpr double kStartTimeoutSeconds = 1800;
constexpr double kStopGraceSeconds = 60;
constexpr double kReportGoalPerSecond = 20000;
constexpr uint32_t kReportGoalP99Micros = 5000;
constexpr double kStartGoalSeconds = 2.0;
constexpr int64_t kSessionSeconds = 365 * 86400;
// Descriptors beyond the connections: the store, logs, pipes, the probe.
constexpr size_t kSpareDescriptors = 256;

struct Settings {
    std::string dataDir = (fs::temp_directory_path() / "tonkerel-server-load-bench").string();
    bool reuse = false;
    std::vector<size_t> connections = {64, 256, 1024};
    double seconds = 5;
    double warmupSeconds = 1;
    std::string serverCpus = "0,1";
    std::string clientCpus = "2-7";
    int clientThreads = 6;
    int serverThreads = 0;  // 0: the server's own default
    int64_t loadPlayers = 20000;
    size_t idle = 10000;
    int starts = 3;
    std::string pgUrl;
    std::string redisUrl;
    bool small = false;
    int loginThreads = 4;
    double loginSeconds = 3;
    std::string server;  // the program; beside the bench's build folder when empty
    std::set<std::string> phases = {"seed", "start", "sqlite", "idle", "pg", "login"};
};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// What one seeded folder (or database) holds.
struct SeedPlan {
    std::string name;
    BenchSeed seed;
    int64_t sessions = 0;  // accounts 1..sessions get a session the load uses

    int64_t bests() const {
        int64_t total = 0;
        for (const auto& [song, players] : seed.boards)
            total += players;
        return total;
    }
    // One line naming the contents, kept beside a seed so --reuse only takes the same one.
    std::string describe() const {
        std::string text = "accounts " + std::to_string(seed.accounts) + ", sessions " +
                           std::to_string(sessions) + ", boards";
        for (const auto& [song, players] : seed.boards)
            text += " " + song + ":" + std::to_string(players);
        return text;
    }
};

std::string songName(int i) {
    char name[24];
    std::snprintf(name, sizeof name, "load-song-%03d", i);
    return name;
}

SeedPlan startupPlan(int64_t scale) {
    SeedPlan plan{"sqlite-1m", {}, 0};
    plan.seed.accounts = 1000000 / scale;
    plan.seed.boards.emplace_back(kBigSong, 1000000 / scale);
    return plan;
}

SeedPlan loadPlan(std::string name, int64_t scale, int64_t loadPlayers) {
    SeedPlan plan{std::move(name), {}, 0};
    plan.seed.accounts = 1000000 / scale;
    plan.seed.boards.emplace_back(kBigSong, 1000000 / scale);
    for (int i = 0; i < 100; ++i)
        plan.seed.boards.emplace_back(songName(i), 100000 / scale);
    // Every load player has a best on every song, so no report is a player's first.
    plan.sessions = std::min(loadPlayers, 100000 / scale);
    return plan;
}

// The load's session tokens are made from the account id, so a reused seed needs no list of
// them: 64 hex digits, as the service hands out.
std::string sessionToken(int64_t accountId) {
    return SessionTokens::hashOf("server-load-bench:" + std::to_string(accountId));
}

bool createSessions(Store& store, int64_t count) {
    const int64_t expiresAt = unixNow() + kSessionSeconds;
    for (int64_t id = 1; id <= count; ++id) {
        if (!store.createSession(SessionTokens::hashOf(sessionToken(id)), id, expiresAt)) {
            std::fprintf(stderr, "server_load_bench: cannot make the session of account %lld\n",
                         static_cast<long long>(id));
            return false;
        }
    }
    return true;
}

// The seed a folder's marker names and the seconds it took; nothing without a marker.
std::optional<std::pair<std::string, double>> readMarker(const fs::path& dir) {
    std::ifstream in(dir / kMarkerFile);
    std::string line;
    double seconds = 0;
    if (!std::getline(in, line) || !(in >> seconds)) return std::nullopt;
    return std::make_pair(line, seconds);
}

void writeMarker(const fs::path& dir, const SeedPlan& plan, double seconds) {
    std::ofstream(dir / kMarkerFile) << plan.describe() << "\n" << seconds << "\n";
}

bool reusable(const Settings& settings, const fs::path& dir, const SeedPlan& plan) {
    if (!settings.reuse) return false;
    auto marker = readMarker(dir);
    if (!marker || marker->first != plan.describe()) return false;
    std::printf("seed %s: reused %s (%lld bests; seeded in %.1f s)\n", plan.name.c_str(),
                dir.c_str(), static_cast<long long>(plan.bests()), marker->second);
    return true;
}

void printSeeded(const SeedPlan& plan, const std::string& where, double seedSeconds,
                 double sessionSeconds) {
    std::printf(
        "seed %s: %lld accounts and %lld bests on %zu songs in %.1f s, %lld sessions in %.1f s "
        "(%s)\n",
        plan.name.c_str(), static_cast<long long>(plan.seed.accounts),
        static_cast<long long>(plan.bests()), plan.seed.boards.size(), seedSeconds,
        static_cast<long long>(plan.sessions), sessionSeconds, where.c_str());
    std::fflush(stdout);
}

// Seeds an open, empty `store` (SQLite or PostgreSQL) with `plan` and its sessions, then marks
// `dir` as holding that seed; `where` names the store in the printed line.
template <typename SeededStore>
bool seedStore(SeededStore& store, const fs::path& dir, const SeedPlan& plan,
               const std::string& where) {
    const Clock::time_point start = Clock::now();
    if (!store.seedForBench(plan.seed)) return false;
    const double seedSeconds = secondsSince(start);
    const Clock::time_point sessionsStart = Clock::now();
    if (!createSessions(store, plan.sessions)) return false;
    const double sessionSeconds = secondsSince(sessionsStart);
    writeMarker(dir, plan, seedSeconds + sessionSeconds);
    printSeeded(plan, where, seedSeconds, sessionSeconds);
    return true;
}

// A SQLite data folder holding `plan`, made afresh unless --reuse finds the same one there.
bool seedSqliteFolder(const Settings& settings, const fs::path& dir, const SeedPlan& plan) {
    if (reusable(settings, dir, plan)) return true;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "server_load_bench: %s: %s\n", dir.c_str(), ec.message().c_str());
        return false;
    }
    SqliteStore store(dir / "tonkerel-server.sqlite");
    if (!store.open()) return false;
    return seedStore(store, dir, plan, dir.string());
}

// The URL of another database on the cluster `adminUrl` names.
std::string databaseUrl(const std::string& adminUrl, const std::string& database) {
    const size_t query = adminUrl.find('?');
    const std::string base = adminUrl.substr(0, query);
    const size_t slash = base.rfind('/');
    if (slash == std::string::npos || slash < base.find("://") + 3) return base + "/" + database;
    return base.substr(0, slash + 1) + database +
           (query == std::string::npos ? "" : adminUrl.substr(query));
}

bool execAdmin(const std::string& adminUrl, const std::string& sql) {
    try {
        pqxx::connection connection(adminUrl);
        pqxx::nontransaction txn(connection);
        txn.exec(sql);
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "server_load_bench: %s: %s\n", sql.c_str(), e.what());
        return false;
    }
}

bool emptyRedis(const std::string& redisUrl) {
    RedisConnectionPool redis(redisUrl, {});
    auto reply = redis.run(RedisCommand{{"FLUSHDB"}}, "emptying the benchmark's Redis");
    if (!reply || RedisConnectionPool::isError(reply->get(), "FLUSHDB")) {
        std::fprintf(stderr, "server_load_bench: cannot empty the Redis at %s\n", redisUrl.c_str());
        return false;
    }
    return true;
}

// The benchmark's database beside --pg, holding `plan`; the Redis of --redis is emptied with a
// fresh seed, so the server fills its boards from the new store as it starts.
bool seedPostgres(const Settings& settings, const fs::path& dir, const SeedPlan& plan) {
    const std::string url = databaseUrl(settings.pgUrl, kPostgresDatabase);
    if (reusable(settings, dir, plan)) {
        PostgresStore store(url, 1);
        if (store.open() && store.countAccounts() == plan.seed.accounts) return true;
        std::printf("seed %s: the database is not the one seeded; seeding again\n",
                    plan.name.c_str());
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    if (!execAdmin(settings.pgUrl,
                   std::string("DROP DATABASE IF EXISTS ") + kPostgresDatabase + " WITH (FORCE)") ||
        !execAdmin(settings.pgUrl, std::string("CREATE DATABASE ") + kPostgresDatabase) ||
        !emptyRedis(settings.redisUrl))
        return false;
    PostgresStore store(url);
    if (!store.open()) return false;
    return seedStore(store, dir, plan, PostgresStore::redactUrl(url));
}

// Every load and idle connection is a descriptor here and one in the server, which inherits
// this process's limits and lifts its own soft limit to the hard one: both are raised when
// they are short (the hard one only for a user allowed to).
void raiseFileLimit(size_t needed) {
    std::string error;
    if (!FileLimit::raiseToHardLimit(error)) std::fprintf(stderr, "%s\n", error.c_str());
    if (FileLimit::current() >= needed) return;
    const rlimit wanted{needed, needed};
    if (::setrlimit(RLIMIT_NOFILE, &wanted) != 0)
        std::fprintf(stderr,
                     "server_load_bench: the open-file limit %zu is below the %zu descriptors "
                     "the run needs, and cannot be raised: %s\n",
                     FileLimit::current(), needed, std::strerror(errno));
}

// splitmix64: the reports need cheap, well-spread bits, the same for a connection and count.
uint64_t mix(uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// The signed "update_high_score" reports of the load: a random seeded player (one with a
// session), a random song, a score that mostly does not beat the player's seeded best. Called
// from the client's threads at once: it keeps no state of its own but the run's salt.
class ReportRequests {
public:
    ReportRequests(const ApiKey& key, const SeedPlan& plan)
        : key_(key), plan_(plan), salt_(std::random_device{}()) {
        for (int64_t id = 1; id <= plan.sessions; ++id)
            bearers_.push_back(std::string(p::kBearerPrefix) + sessionToken(id));
    }

    void make(size_t connection, uint64_t n, bench::LoadRequest& request) const {
        const uint64_t random = mix(salt_ ^ mix(connection) ^ (n << 20));
        const size_t player = static_cast<size_t>(random % bearers_.size());
        const size_t board = (random >> 20) % 100 < kBigSongPercent
                                 ? 0
                                 : 1 + (random >> 28) % (plan_.seed.boards.size() - 1);
        const int64_t best = benchSeedScore(board, static_cast<int64_t>(player) + 1);
        const uint64_t roll = mix(random);
        const int64_t score =
            roll % 100 < kImprovingPercent
                ? best + 1 + static_cast<int64_t>((roll >> 8) % uint64_t(1000000 - best))
                : static_cast<int64_t>((roll >> 8) % uint64_t(best + 1));
        request.body = R"({"requestType":"LogEventRequest","eventKey":"UDR","data":)"
                       R"({"update_high_score":true,"score":)" +
                       std::to_string(score) + R"(,"star":)" + std::to_string(score % 4) +
                       R"(,"song_id":")" + plan_.seed.boards[board].first +
                       R"(","game_id":"server-load-bench","OS":"android","ignore_bonus":false}})";
        request.method = "POST";
        request.target = std::string(p::kPathRequest);
        const std::string timestamp = std::to_string(unixNow());
        const std::string nonce = p::RequestSignature::newNonce();
        std::string signature = p::RequestSignature::sign(
            key_.secret, request.method, request.target, timestamp, nonce, request.body);
        request.headers = {
            {"Content-Type", "application/json"},
            {std::string(p::kHeaderProtocol), std::to_string(p::kVersion)},
            {std::string(p::kHeaderKey), key_.key},
            {std::string(p::kHeaderTimestamp), timestamp},
            {std::string(p::kHeaderNonce), nonce},
            {std::string(p::kHeaderSignature), std::move(signature)},
            {"Authorization", bearers_[player]},
        };
    }

private:
    ApiKey key_;
    const SeedPlan& plan_;
    uint64_t salt_;
    std::vector<std::string> bearers_;
};

void availableRequest(size_t, uint64_t, bench::LoadRequest& request) {
    request.target = std::string(p::kPathAvailable);
}

// Where a load ran: the store and ranks, and whether the report goal is the one for it.
struct Setup {
    std::string name;
    bool goalApplies = false;
};

// One measured load, with what the server spent on it.
struct Measured {
    std::string setup;
    bool goalApplies = false;
    bool reports = false;  // false: the bare availability answer
    size_t connections = 0;
    bench::LoadResult result;
    double serverCores = 0;  // CPU seconds the server used per second of the run

    const char* kind() const { return reports ? "reports" : "available"; }
    bool goalMet() const {
        return result.answersPerSecond() >= kReportGoalPerSecond &&
               result.percentileMicros(0.99) <= kReportGoalP99Micros;
    }
};

std::string statusesOf(const bench::LoadResult& result) {
    std::string text;
    for (auto [status, count] : result.statuses)
        text += (text.empty() ? "" : " ") + std::to_string(status) + ":" + std::to_string(count);
    return text.empty() ? "none" : text;
}

bool allAnswered(const bench::LoadResult& result) {
    return result.failures == 0 && result.statuses.size() == 1 && result.statuses.count(200);
}

void printMeasured(const Measured& m) {
    const bench::LoadResult& r = m.result;
    std::printf(
        "  %-9s %5zu connections: %8.0f answers/s  p50 %6.2f ms  p99 %6.2f ms  max %7.2f ms  "
        "server %.2f cores  statuses %s%s\n",
        m.kind(), m.connections, r.answersPerSecond(), r.percentileMicros(0.50) / 1000.0,
        r.percentileMicros(0.99) / 1000.0, r.maxMicros() / 1000.0, m.serverCores,
        statusesOf(r).c_str(),
        r.failures ? (", " + std::to_string(r.failures) + " FAILURES").c_str() : "");
    if (!allAnswered(r)) std::printf("  ^ NOT every request was answered 200\n");
    std::fflush(stdout);
}

class Bench {
public:
    explicit Bench(Settings settings) : settings_(std::move(settings)) {}
    int run();

private:
    bool wants(const std::string& phase) const { return settings_.phases.count(phase) > 0; }
    bool setUp();
    std::string serverProgram() const;
    bool startServer(bench::ServiceProcess& server, const fs::path& dir,
                     std::vector<std::string> args, double& seconds);
    bool stopServer(bench::ServiceProcess& server);
    std::optional<Measured> load(bench::ServiceProcess& server, const Setup& setup, bool reports,
                                 size_t connections, const bench::LoadRequestMaker& maker);
    bool loadRounds(bench::ServiceProcess& server, const Setup& setup,
                    const ReportRequests& reports, bool withCeiling);
    bool idleRound(bench::ServiceProcess& server, const Setup& setup,
                   const ReportRequests& reports);
    bool measureStartup();
    bool measureServer(const Setup& setup, const fs::path& dir, const SeedPlan& plan,
                       std::vector<std::string> args, bool plain, bool withIdle);
    // A line for the summary, printf-style.
    template <typename... Args>
    void note(const char* format, Args... args);
    void measureLogins();
    void printSummary() const;

    Settings settings_;
    std::optional<bench::CpuList> serverCpus_;
    std::optional<bench::CpuList> clientCpus_;
    int64_t scale_ = 1;
    std::vector<Measured> measured_;
    std::vector<std::string> notes_;
};

template <typename... Args>
void Bench::note(const char* format, Args... args) {
    char line[256];
    std::snprintf(line, sizeof line, format, args...);
    notes_.push_back(line);
}

bool Bench::setUp() {
    scale_ = settings_.small ? 10 : 1;
    serverCpus_ = bench::CpuList::parse(settings_.serverCpus);
    auto client = bench::CpuList::parse(settings_.clientCpus);
    if (!serverCpus_ || !client) {
        std::fprintf(stderr,
                     "server_load_bench: --server-cpus and --client-cpus take core lists\n");
        return false;
    }
    clientCpus_ = client->without(*serverCpus_);
    if (clientCpus_->count() == 0 || !clientCpus_->pin()) {
        std::fprintf(stderr, "server_load_bench: cannot run the client on cores %s\n",
                     clientCpus_->describe().c_str());
        return false;
    }
    const size_t busiest =
        *std::max_element(settings_.connections.begin(), settings_.connections.end());
    raiseFileLimit(settings_.idle + busiest + kSpareDescriptors);
    if (settings_.pgUrl.empty() != settings_.redisUrl.empty()) {
        std::fprintf(stderr, "server_load_bench: --pg and --redis go together\n");
        return false;
    }
    if (settings_.pgUrl.empty()) settings_.phases.erase("pg");
    std::error_code ec;
    fs::create_directories(settings_.dataDir, ec);
    if (!fs::exists(serverProgram())) {
        std::fprintf(stderr, "server_load_bench: no server program at %s (--server)\n",
                     serverProgram().c_str());
        return false;
    }
    std::printf(
        "server: %s on cores %s; client: %d threads on cores %s; %.0f s a load after %.1f s of "
        "lead-in\n",
        serverProgram().c_str(), serverCpus_->describe().c_str(), settings_.clientThreads,
        clientCpus_->describe().c_str(), settings_.seconds, settings_.warmupSeconds);
    return true;
}

std::string Bench::serverProgram() const {
    if (!settings_.server.empty()) return settings_.server;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "server" / "tonkerel-server").string();
}

bool Bench::startServer(bench::ServiceProcess& server, const fs::path& dir,
                        std::vector<std::string> args, double& seconds) {
    args.insert(args.begin(), {"--data-dir", dir.string()});
    if (settings_.serverThreads > 0)
        args.insert(args.end(), {"--threads", std::to_string(settings_.serverThreads)});
    std::string error;
    if (!server.start(serverProgram(), args, serverCpus_, (dir / "console.log").string(), error)) {
        std::fprintf(stderr, "server_load_bench: %s\n", error.c_str());
        return false;
    }
    auto took = server.waitUntilAvailable(kStartTimeoutSeconds, error);
    if (!took) {
        std::fprintf(stderr, "server_load_bench: %s: %s (see %s)\n", server.commandLine().c_str(),
                     error.c_str(), (dir / "console.log").c_str());
        return false;
    }
    seconds = *took;
    return true;
}

bool Bench::stopServer(bench::ServiceProcess& server) {
    std::string error;
    if (server.stop(kStopGraceSeconds, error)) return true;
    std::fprintf(stderr, "server_load_bench: %s\n", error.c_str());
    return false;
}

std::optional<Measured> Bench::load(bench::ServiceProcess& server, const Setup& setup, bool reports,
                                    size_t connections, const bench::LoadRequestMaker& maker) {
    bench::LoadClientOptions options;
    options.host = kHost;
    options.port = server.port();
    options.connections = connections;
    options.threads = settings_.clientThreads;
    options.seconds = settings_.seconds;
    options.warmupSeconds = settings_.warmupSeconds;
    bench::LoadClient client(options, maker);
    Measured measured{setup.name, setup.goalApplies && reports, reports, connections, {}, 0};
    const double cpuBefore = server.cpuSeconds();
    const Clock::time_point start = Clock::now();
    std::string error;
    if (!client.run(measured.result, error)) {
        std::fprintf(stderr, "server_load_bench: %s load: %s\n", measured.kind(), error.c_str());
        return std::nullopt;
    }
    // Over the whole run, lead-in included: what the server spends while loaded.
    measured.serverCores = (server.cpuSeconds() - cpuBefore) / secondsSince(start);
    printMeasured(measured);
    return measured;
}

// Reports on each connection count, each followed by the bare availability answer when
// `withCeiling`, with the share of it the reports reach.
bool Bench::loadRounds(bench::ServiceProcess& server, const Setup& setup,
                       const ReportRequests& reports, bool withCeiling) {
    auto makeReport = [&reports](size_t c, uint64_t n, bench::LoadRequest& r) {
        reports.make(c, n, r);
    };
    for (size_t connections : settings_.connections) {
        auto reported = load(server, setup, true, connections, makeReport);
        if (!reported) return false;
        measured_.push_back(*reported);
        if (!withCeiling) continue;
        auto bare = load(server, setup, false, connections, availableRequest);
        if (!bare) return false;
        measured_.push_back(*bare);
        std::printf("  reports reach %.0f%% of the bare HTTP rate on %zu connections\n",
                    100.0 * reported->result.answersPerSecond() /
                        std::max(1.0, bare->result.answersPerSecond()),
                    connections);
    }
    return true;
}

bool Bench::idleRound(bench::ServiceProcess& server, const Setup& setup,
                      const ReportRequests& reports) {
    bench::IdleConnections idle;
    bench::LoadRequest request;
    request.target = std::string(p::kPathAvailable);
    const long before = server.residentKilobytes();
    const Clock::time_point start = Clock::now();
    std::string error;
    if (!idle.open(kHost, server.port(), settings_.idle, request, error)) {
        std::fprintf(stderr, "server_load_bench: idle connection %zu: %s\n", idle.size(),
                     error.c_str());
        return false;
    }
    const double opening = secondsSince(start);
    // Let the server settle what the opening left behind before its memory is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long after = server.residentKilobytes();
    std::printf(
        "  idle: %zu keep-alive connections opened in %.1f s; server resident %.1f MB before, "
        "%.1f MB after: %.1f KB each\n",
        idle.size(), opening, before / 1024.0, after / 1024.0,
        double(after - before) / double(std::max<size_t>(idle.size(), 1)));
    note("%s: %zu idle connections, server resident %.1f MB -> %.1f MB (%.1f KB each)",
         setup.name.c_str(), idle.size(), before / 1024.0, after / 1024.0,
         double(after - before) / double(std::max<size_t>(idle.size(), 1)));
    std::fflush(stdout);
    const Setup withIdle{setup.name + ", " + std::to_string(idle.size()) + " idle",
                         setup.goalApplies};
    const bool loaded = loadRounds(server, withIdle, reports, false);
    const long afterLoad = server.residentKilobytes();
    std::printf("  server resident after the load with the idle connections: %.1f MB\n",
                afterLoad / 1024.0);
    return loaded;
}

bool Bench::measureStartup() {
    const SeedPlan plan = startupPlan(scale_);
    const fs::path dir = fs::path(settings_.dataDir) / plan.name;
    if (!seedSqliteFolder(settings_, dir, plan)) return false;
    if (!wants("start")) return true;
    std::printf("start-up with %lld bests (SQLite, goal within %.0f s):\n",
                static_cast<long long>(plan.bests()), kStartGoalSeconds);
    for (int i = 0; i < settings_.starts; ++i) {
        bench::ServiceProcess server;
        double seconds = 0;
        if (!startServer(server, dir, {}, seconds)) return false;
        std::printf("  start %d: first answer after %.3f s, resident %.1f MB%s\n", i + 1, seconds,
                    server.residentKilobytes() / 1024.0,
                    seconds <= kStartGoalSeconds ? "" : "  (over the goal)");
        if (i == 0) std::printf("  (%s)\n", server.commandLine().c_str());
        note("SQLite start-up %d with %lld bests: %.3f s", i + 1,
             static_cast<long long>(plan.bests()), seconds);
        if (!stopServer(server)) return false;
    }
    return true;
}

bool Bench::measureServer(const Setup& setup, const fs::path& dir, const SeedPlan& plan,
                          std::vector<std::string> args, bool plain, bool withIdle) {
    bench::ServiceProcess server;
    double seconds = 0;
    if (!startServer(server, dir, std::move(args), seconds)) return false;
    std::printf("%s with %lld bests: first answer after %.3f s, resident %.1f MB\n  (%s)\n",
                setup.name.c_str(), static_cast<long long>(plan.bests()), seconds,
                server.residentKilobytes() / 1024.0, server.commandLine().c_str());
    note("%s start-up with %lld bests: %.3f s", setup.name.c_str(),
         static_cast<long long>(plan.bests()), seconds);
    std::fflush(stdout);
    ServerSettings serverSettings;
    std::string error;
    if (!ServerSettings::load(dir, serverSettings, error) || serverSettings.apiKeys.empty()) {
        std::fprintf(stderr, "server_load_bench: the server's settings: %s\n", error.c_str());
        return false;
    }
    const ReportRequests reports(serverSettings.apiKeys.front(), plan);
    std::printf(
        "  reports: %lld players with sessions, %llu%% on %s (%lld players), the rest on %zu "
        "songs, about %llu%% beating the player's best\n",
        static_cast<long long>(plan.sessions), static_cast<unsigned long long>(kBigSongPercent),
        kBigSong, static_cast<long long>(plan.seed.boards.front().second),
        plan.seed.boards.size() - 1, static_cast<unsigned long long>(kImprovingPercent));
    bool ok = !plain || loadRounds(server, setup, reports, true);
    if (ok && withIdle) ok = idleRound(server, setup, reports);
    return stopServer(server) && ok;
}

void Bench::measureLogins() {
    auto hash = PasswordHasher::hash("server-load-bench password");
    if (!hash) {
        std::fprintf(stderr, "server_load_bench: cannot hash a password\n");
        return;
    }
    const int threads = std::min(settings_.loginThreads, clientCpus_->count());
    std::atomic<int64_t> verified{0};
    std::atomic<bool> wrong{false};
    const Clock::time_point until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(settings_.loginSeconds));
    std::vector<std::thread> workers;
    const Clock::time_point start = Clock::now();
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            // One thread a core, so the figure is per core.
            if (auto core = clientCpus_->nth(t))
                bench::CpuList::parse(std::to_string(*core))->pin();
            while (Clock::now() < until) {
                if (!PasswordHasher::verify(*hash, "server-load-bench password")) wrong = true;
                ++verified;
            }
        });
    }
    for (auto& worker : workers)
        worker.join();
    const double seconds = secondsSince(start);
    const double perCore = double(verified) / seconds / threads;
    std::printf(
        "logins: argon2id (%llu passes, %zu MiB) checks on %d threads, one a core: %.1f a "
        "second per core, %.1f ms each%s\n",
        static_cast<unsigned long long>(PasswordHasher::kOpsLimit),
        PasswordHasher::kMemLimitBytes >> 20, threads, perCore, 1000.0 / perCore,
        wrong ? "  (A CHECK FAILED)" : "");
    note("logins: %.1f argon2id checks a second per core", perCore);
}

void Bench::printSummary() const {
    std::printf("\nsummary (goal on SQLite: >= %.0f reports/s with p99 <= %.1f ms):\n",
                kReportGoalPerSecond, kReportGoalP99Micros / 1000.0);
    for (const Measured& m : measured_) {
        std::printf(
            "  %-24s %-9s %5zu conn  %8.0f/s  p50 %6.2f ms  p99 %6.2f ms  max %7.2f ms  %s%s\n",
            m.setup.c_str(), m.kind(), m.connections, m.result.answersPerSecond(),
            m.result.percentileMicros(0.50) / 1000.0, m.result.percentileMicros(0.99) / 1000.0,
            m.result.maxMicros() / 1000.0, allAnswered(m.result) ? "all 200" : "NOT ALL 200",
            m.goalApplies ? (m.goalMet() ? ", goal met" : ", goal missed") : "");
    }
    for (const std::string& note : notes_)
        std::printf("  %s\n", note.c_str());
}

int Bench::run() {
    if (!setUp()) return 2;
    bool ok = true;
    if (wants("seed") || wants("start")) ok = measureStartup() && ok;
    const SeedPlan sqlitePlan = loadPlan("sqlite-11m", scale_, settings_.loadPlayers);
    const fs::path sqliteDir = fs::path(settings_.dataDir) / sqlitePlan.name;
    if (wants("seed") || wants("sqlite") || wants("idle"))
        ok = seedSqliteFolder(settings_, sqliteDir, sqlitePlan) && ok;
    if (ok && (wants("sqlite") || wants("idle")))
        ok = measureServer({"SQLite", true}, sqliteDir, sqlitePlan, {}, wants("sqlite"),
                           wants("idle"));
    if (ok && wants("pg")) {
        const SeedPlan pgPlan = loadPlan("postgres-11m", scale_, settings_.loadPlayers);
        const fs::path pgDir = fs::path(settings_.dataDir) / pgPlan.name;
        ok = seedPostgres(settings_, pgDir, pgPlan) &&
             measureServer({"PostgreSQL+Redis", false}, pgDir, pgPlan,
                           {"--db", databaseUrl(settings_.pgUrl, kPostgresDatabase), "--ranks",
                            settings_.redisUrl},
                           true, false);
    }
    if (wants("login")) measureLogins();
    printSummary();
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    std::vector<std::string> phases;
    CLI::App app{"tonkerel-server under load: seed, start-up, reports, idle connections, logins"};
    app.add_option("--data-dir", settings.dataDir, "where the seeded data folders are kept")
        ->capture_default_str();
    app.add_flag("--reuse", settings.reuse, "use the folders a previous run seeded");
    app.add_option("--connections", settings.connections, "keep-alive connection counts")
        ->delimiter(',');
    app.add_option("--seconds", settings.seconds, "measured time of each load");
    app.add_option("--warmup", settings.warmupSeconds, "lead-in of each load, not counted");
    app.add_option("--server-cpus", settings.serverCpus, "the server's cores")
        ->capture_default_str();
    app.add_option("--client-cpus", settings.clientCpus, "the client's cores")
        ->capture_default_str();
    app.add_option("--client-threads", settings.clientThreads, "the load client's threads");
    app.add_option("--server-threads", settings.serverThreads, "the server's HTTP threads");
    app.add_option("--load-players", settings.loadPlayers, "seeded players the reports come from");
    app.add_option("--idle", settings.idle, "idle keep-alive connections of the idle round");
    app.add_option("--starts", settings.starts, "start-ups timed with 1,000,000 bests");
    app.add_option("--pg", settings.pgUrl, "a PostgreSQL database URL on the cluster to use");
    app.add_option("--redis", settings.redisUrl, "a Redis for the ranks (emptied when seeding)");
    app.add_flag("--small", settings.small, "seed a tenth of everything, for a quick look");
    app.add_option("--login-threads", settings.loginThreads, "threads checking passwords");
    app.add_option("--server", settings.server, "the tonkerel-server program");
    app.add_option("--only", phases, "seed, start, sqlite, idle, pg, login")->delimiter(',');
    CLI11_PARSE(app, argc, argv);
    if (!phases.empty()) settings.phases = {phases.begin(), phases.end()};
    engine::Log::setConsoleLevel(engine::LogLevel::Warning);
    return Bench(std::move(settings)).run();
}
