// The fixture of the tests run once per store: a fresh service on the test's backend, players
// registered on it, and the operator's commands on its store with what they printed.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "server/operator_commands.h"
#include "tests/server/support/running_service.h"

namespace testsupport {

class ServiceTest : public ::testing::TestWithParam<ServiceBackend> {
protected:
    static constexpr const char* kPassword = "486";

    void SetUp() override {
        service = std::make_unique<RunningService>(GetParam());
        ASSERT_TRUE(service->ok());
    }

    // A registered player with a session.
    ServiceClient player(const std::string& name) {
        ServiceClient client = service->client();
        ServiceAnswer answer = client.registerAccount(name, kPassword);
        EXPECT_EQ(answer.status, 200) << answer.text;
        return client;
    }

    // Its status; what it printed, out and errors, goes to `commandOutput`.
    int operatorCommand(const std::function<int(tonkerel::server::OperatorCommands&)>& command) {
        std::ostringstream out, err;
        tonkerel::server::OperatorCommands commands(service->store(), out, err);
        const int status = command(commands);
        commandOutput = out.str() + err.str();
        return status;
    }

    std::unique_ptr<RunningService> service;
    std::string commandOutput;
};

}  // namespace testsupport
