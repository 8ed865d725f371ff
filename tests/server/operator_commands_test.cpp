// The operator's commands as an operator types them, on the store of a server that is running.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>

#include "server/server_settings.h"
#include "tests/server/support/server_process.h"
#include "tests/server/support/service_client.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::ServerProcess;

// A status of -1 means that the command could not be started, which no check here takes for
// success.
struct CommandRun {
    int status;
    std::string output;
};

// The line goes through the shell, so arguments may hold quoted words such as 'We miss you'.
// Errors are joined to the output, so a test can look for either in the one string.
CommandRun run(const std::string& arguments) {
    std::string command = ServerProcess::program() + " " + arguments + " 2>&1";
    CommandRun result{-1, {}};
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        size_t n;
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            result.output.append(buffer.data(), n);
        // pclose waits for the command to end and gives its wait status, from which the exit code
        // is taken.
        result.status = WEXITSTATUS(pclose(pipe));
    }
    return result;
}

// A server running on a folder of its own, the settings it wrote there, and the folder as the
// commands are given it.
class OperatorCommandsTest : public ::testing::Test {
protected:
    // The server has to start first, because the settings are read from the files it writes. Their
    // first API key is what newClient() signs on with, so a failed load ends the test here.
    void SetUp() override {
        ASSERT_TRUE(server.start({"--data-dir", dir.path().string()}));
        std::string error;
        ASSERT_TRUE(tonkerel::server::ServerSettings::load(dir.path(), settings, error)) << error;
    }
    testsupport::ServiceClient newClient() const {
        return testsupport::ServiceClient(server.port(), settings.apiKeys[0].key,
                                          settings.apiKeys[0].secret);
    }

    // The order of these members matters: data is built from dir, so dir comes first. Members are
    // destroyed in reverse, so the server object goes before the folder it runs on.
    testsupport::TempDir dir;
    const std::string data = "--data-dir " + dir.path().string();
    ServerProcess server;
    tonkerel::server::ServerSettings settings;
};

TEST_F(OperatorCommandsTest, WorkOnTheStoreOfARunningServer) {
    // The lower score is registered first, so listing by registration or by name would put ann
    // ahead and only listing by score puts bob ahead.
    for (auto [name, score] : {std::pair{"ann", 70}, std::pair{"bob", 90}}) {
        testsupport::ServiceClient client = newClient();
        ASSERT_EQ(client.registerAccount(name, "486").status, 200);
        ASSERT_EQ(
            client.udr("update_high_score", {{"score", score}, {"star", 1}, {"song_id", "waltz"}})
                .status,
            200);
    }

    EXPECT_EQ(run("players count " + data).output, "2\n");
    CommandRun top = run("top waltz --count 5 " + data);
    EXPECT_EQ(top.status, 0);
    EXPECT_LT(top.output.find("bob"), top.output.find("ann")) << top.output;
    // A song id that looks like a path is refused.
    EXPECT_NE(run("top ../waltz " + data).status, 0);

    // The unnamed stream is destroyed at the end of this statement, which writes and closes the
    // file before the command opens it.
    std::ofstream(dir / "config.json") << R"({"banned_message": "Bye"})";
    EXPECT_EQ(run("config set " + (dir / "config.json").string() + " " + data).status, 0);
    EXPECT_NE(run("config show " + data).output.find("\"banned_message\": \"Bye\""),
              std::string::npos);
    std::ofstream(dir / "broken.json") << "{";
    CommandRun broken = run("config set " + (dir / "broken.json").string() + " " + data);
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.output.find("malformed JSON"), std::string::npos) << broken.output;

    // The same command gives 0 for a registered player and 1 for a name that no account has.
    EXPECT_EQ(run("ban ann " + data).status, 0);
    EXPECT_EQ(run("ban nobody " + data).status, 1);
    EXPECT_EQ(run("events count analytic " + data).output, "0\n");
    EXPECT_NE(run("songs add --help").output.find("--id"), std::string::npos);
    EXPECT_NE(run("").status, 0);  // a command is required
}

TEST_F(OperatorCommandsTest, TheSecretsStayOutOfTheLog) {
    testsupport::ServiceClient client = newClient();
    client.registerAccount("someone", "486");
    // The failed sign-in puts a known wrong password through the server, so the log can be
    // searched for it.
    client.authenticate("someone", "wrong-password");
    // The log is read only after the server has ended, so lines written while it stops are
    // searched too.
    server.kill(SIGTERM);
    server.wait();
    std::ifstream log(dir / "server.log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // An empty log would pass each search below without proving anything.
    EXPECT_FALSE(text.empty());
    for (const auto& key : settings.apiKeys)
        EXPECT_EQ(text.find(key.secret), std::string::npos);
    EXPECT_EQ(text.find("wrong-password"), std::string::npos);
    // The search also fails for an empty token, since an empty string is found at position 0.
    EXPECT_EQ(text.find(client.token()), std::string::npos);
}

// The operator's `push send` is another process on the store: the running server notices the
// message and answers the device's held poll with it.
TEST_F(OperatorCommandsTest, PushSendWakesTheHeldPollOfARunningServer) {
    testsupport::ServiceClient device = newClient();
    ASSERT_EQ(device.registerAccount("ann", "486").status, 200);
    // The poll runs on its own thread because request() blocks until the answer. The future of
    // std::async waits for that thread when it is destroyed, and device is declared earlier, so it
    // outlives the call even if an assertion leaves the test.
    std::future<testsupport::ServiceAnswer> held = std::async(std::launch::async, [&] {
        return device.request("PushPollRequest", {{"wait", 20}});
    });
    // No answer after 300 ms shows that the server is holding the poll, so the message is sent
    // while the device waits.
    ASSERT_EQ(held.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);

    CommandRun sent =
        run("push send --player ann --title 'We miss you' --body 'A free song' "
            "--action comeback_and_unlock_song " +
            data);
    EXPECT_EQ(sent.status, 0) << sent.output;
    EXPECT_EQ(sent.output, "push message queued for 1 player\n");
    // Five seconds is well short of the 20 the poll asked for, so an answer by then comes from the
    // message and not from the end of the wait.
    ASSERT_EQ(held.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    nlohmann::json messages = held.get().body["messages"];
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["data"]["action_type"], "comeback_and_unlock_song");

    // Only ann is registered, so --all also reaches one player.
    EXPECT_EQ(run("push send --all --title T --body B " + data).output,
              "push message queued for 1 player\n");
    // --all and --player exclude each other, even when the named player exists.
    EXPECT_NE(run("push send --all --player ann --title T --body B " + data).status, 0);
    EXPECT_NE(run("push send --player ann --body B " + data).status, 0);  // --title is required
}

}  // namespace
