#include "tests/server/support/test_services.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <pqxx/pqxx>
#include <random>
#include <vector>

namespace testsupport {
namespace {

constexpr const char* kVariable = "TONKEREL_TEST_SERVICES";

const char* const kHowToRun =
    "The server tests need the PostgreSQL and Redis of the CTest fixture server_services. Run "
    "them through ctest (`ctest --test-dir build -R server` starts and stops the fixture), or "
    "start it by hand: `tests/server/services.sh start DIR`, then set "
    "TONKEREL_TEST_SERVICES=DIR/services.env (and `services.sh stop DIR` afterwards).";

struct Services {
    std::map<std::string, std::string> urls;
    std::string problem;  // why there are none
};

// services.env as key=value lines.
Services readServices() {
    Services services;
    const char* path = std::getenv(kVariable);
    if (!path || !*path) {
        services.problem = std::string(kVariable) + " is not set. ";
        return services;
    }
    std::ifstream file(path);
    if (!file) {
        services.problem = std::string(kVariable) + "=" + path + " names no readable file. ";
        return services;
    }
    for (std::string line; std::getline(file, line);) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos) {
            services.urls[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return services;
}

// The URL of one service; a test failure when it is not there.
std::string service(const std::string& name) {
    static const Services services = readServices();
    auto found = services.urls.find(name);
    if (found != services.urls.end() && !found->second.empty()) return found->second;
    ADD_FAILURE() << (services.problem.empty() ? "The services file names no " + name + ". "
                                               : services.problem)
                  << kHowToRun;
    return {};
}

// The databases this process made, dropped when the test program ends (the stop script
// removes the whole cluster anyway, so a crashed test leaves nothing behind for long). The
// drop runs at gtest's end of the program, not in a static destructor: pqxx's own statics may
// be gone by then.
class Databases : public ::testing::EmptyTestEventListener {
public:
    std::string create(const std::string& adminUrl) {
        static std::atomic<int> made{0};
        std::random_device random;
        const std::string name = "tonkerel_test_" + std::to_string(getpid()) + "_" +
                                 std::to_string(made++) + "_" + std::to_string(random() % 100000);
        if (!exec(adminUrl, "CREATE DATABASE ", name)) return {};
        std::lock_guard lock(mutex_);
        adminUrl_ = adminUrl;
        names_.push_back(name);
        return adminUrl.substr(0, adminUrl.rfind('/') + 1) + name;
    }

    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        std::lock_guard lock(mutex_);
        for (const std::string& name : names_)
            exec(adminUrl_, "DROP DATABASE IF EXISTS ", name);
        names_.clear();
    }

private:
    static bool exec(const std::string& adminUrl, const std::string& command,
                     const std::string& name) {
        try {
            pqxx::connection connection(adminUrl);
            pqxx::nontransaction txn(connection);
            txn.exec(command + txn.quote_name(name) +
                     (command.starts_with("DROP") ? " WITH (FORCE)" : ""));
            return true;
        } catch (const std::exception& e) {
            // A drop that fails leaves a database for the stop script: no test's fault.
            if (!command.starts_with("DROP")) {
                ADD_FAILURE() << command << name << " on " << adminUrl << " failed: " << e.what()
                              << " " << kHowToRun;
            }
            return false;
        }
    }

    std::mutex mutex_;
    std::string adminUrl_;
    std::vector<std::string> names_;
};

}  // namespace

std::string TestServices::freshPostgresDatabase() {
    const std::string adminUrl = service("postgres");
    if (adminUrl.empty()) return {};
    // gtest owns the listener and keeps it to the end of the program.
    static Databases* databases = [] {
        auto* made = new Databases;
        ::testing::UnitTest::GetInstance()->listeners().Append(made);
        return made;
    }();
    return databases->create(adminUrl);
}

std::string TestServices::redisUrl() {
    return service("redis");
}

}  // namespace testsupport
