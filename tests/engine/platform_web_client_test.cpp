#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/web_client.h"
#include "tests/support/loopback_server.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::WebClient;
using engine::WebRequest;
using std::chrono::milliseconds;
using std::chrono::steady_clock;
using ::testing::HasSubstr;

constexpr double kWaitSeconds = 10.0;
constexpr auto kSlowAnswer = milliseconds(300);
constexpr std::size_t kStreamChunk = 64 * 1024;
constexpr int kStreamChunks = 4;

void addRoutes(httplib::Server& server) {
    server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("hello world", "text/plain");
    });
    server.Get("/agent", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("User-Agent"), "text/plain");
    });
    server.Get("/moved",
               [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    server.Get(R"(/number/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("n=" + std::string(req.matches[1]), "text/plain");
    });
    server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(kSlowAnswer);
        res.set_content("finally", "text/plain");
    });
    // A known length sent in pieces with pauses, so a client sees the download in between.
    server.Get("/stream", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(
            kStreamChunk * kStreamChunks, "application/octet-stream",
            [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) std::this_thread::sleep_for(milliseconds(40));
                std::string chunk(kStreamChunk, static_cast<char>('a' + offset / kStreamChunk));
                return sink.write(chunk.data(), chunk.size());
            });
    });
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_header("X-Seen-Type", req.get_header_value("Content-Type"));
        res.set_content(req.body, "application/octet-stream");
    });
    server.Post("/teapot", [](const httplib::Request&, httplib::Response& res) {
        res.status = 418;
        res.set_content("short and stout", "text/plain");
    });
}

class WebClientTest : public ::testing::Test {
  protected:
    testsupport::LoopbackServer server{addRoutes};
    WebClient web;

    std::shared_ptr<WebRequest> fetch(const std::string& path) {
        std::shared_ptr<WebRequest> request = web.get(server.url(path));
        EXPECT_TRUE(web.waitAll(kWaitSeconds));
        return request;
    }
};

// A TCP port that refuses connections: bound, so nobody else takes it, but never listening.
class RefusingPort {
  public:
    RefusingPort() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        auto* generic = reinterpret_cast<sockaddr*>(&address);
        if (fd_ < 0 || bind(fd_, generic, length) != 0 || getsockname(fd_, generic, &length) != 0) {
            ADD_FAILURE() << "could not reserve a port";
        }
        port_ = ntohs(address.sin_port);
    }
    ~RefusingPort() {
        if (fd_ >= 0) close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  private:
    int fd_;
    int port_ = 0;
};

TEST_F(WebClientTest, GetReadsTheBodyAndSendsOurUserAgent) {
    std::shared_ptr<WebRequest> hello = fetch("/hello");
    ASSERT_TRUE(hello->isDone());
    EXPECT_FALSE(hello->hasError()) << hello->error();
    EXPECT_EQ(hello->statusCode(), 200);
    EXPECT_EQ(hello->text(), "hello world");
    EXPECT_EQ(hello->progress(), 1.0f);
    EXPECT_EQ(hello->url(), server.url("/hello"));

    EXPECT_EQ(fetch("/agent")->text(), "Tonkerel/4.2");
    EXPECT_EQ(fetch("/moved")->text(), "hello world");
}

TEST_F(WebClientTest, PostSendsTheBodyWithItsContentType) {
    const std::string json = R"({"op":"UDR","score":1200})";
    std::shared_ptr<WebRequest> plain = web.post(server.url("/echo"), json);
    // Bytes past a NUL must be sent too.
    const std::string binary("a\0b\xff", 4);
    std::shared_ptr<WebRequest> raw =
        web.post(server.url("/echo"), binary, "application/octet-stream");
    std::shared_ptr<WebRequest> put =
        web.send("PUT", server.url("/echo"), "x", {"Content-Type: text/plain"});
    ASSERT_TRUE(web.waitAll(kWaitSeconds));

    EXPECT_EQ(plain->text(), json);
    EXPECT_EQ(raw->text(), binary);
    EXPECT_FALSE(raw->hasError()) << raw->error();
    // Nothing serves PUT there.
    EXPECT_TRUE(put->hasError());
    EXPECT_EQ(put->statusCode(), 404);
}

TEST_F(WebClientTest, HttpErrorsAreErrorsAndKeepTheirBody) {
    LogCapture log;
    std::shared_ptr<WebRequest> missing = fetch("/no-such-page");
    EXPECT_TRUE(missing->isDone());
    EXPECT_TRUE(missing->hasError());
    EXPECT_EQ(missing->statusCode(), 404);
    EXPECT_THAT(missing->error(), HasSubstr("404"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "/no-such-page"));

    std::shared_ptr<WebRequest> teapot = web.post(server.url("/teapot"), "{}");
    ASSERT_TRUE(web.waitAll(kWaitSeconds));
    EXPECT_EQ(teapot->error(), "HTTP 418");
    EXPECT_EQ(teapot->text(), "short and stout");
}

TEST_F(WebClientTest, TransportFailuresCarryCurlsErrorText) {
    RefusingPort refusing;
    std::shared_ptr<WebRequest> refused = web.get(refusing.url());
    std::shared_ptr<WebRequest> badScheme = web.get("file:///etc/passwd");
    ASSERT_TRUE(web.waitAll(kWaitSeconds));

    EXPECT_TRUE(refused->hasError());
    EXPECT_EQ(refused->statusCode(), 0);
    EXPECT_THAT(refused->error(), HasSubstr("onnect"));
    EXPECT_TRUE(badScheme->hasError());
    EXPECT_TRUE(badScheme->bytes().empty());
}

TEST_F(WebClientTest, TimeoutEndsASlowAnswer) {
    web.setTimeout(0.05);
    std::shared_ptr<WebRequest> slow = web.get(server.url("/slow"));
    ASSERT_TRUE(web.waitAll(kWaitSeconds));
    EXPECT_TRUE(slow->hasError());
    EXPECT_THAT(slow->error(), HasSubstr("imed out"));
}

TEST_F(WebClientTest, BodiesOverTheLimitFail) {
    web.setMaxBodyBytes(1000);
    LogCapture log;
    std::shared_ptr<WebRequest> tooBigToSend =
        web.post(server.url("/echo"), std::string(1001, 'x'));
    EXPECT_TRUE(tooBigToSend->isDone());
    EXPECT_THAT(tooBigToSend->error(), HasSubstr("limit"));
    EXPECT_EQ(web.pending(), 0u);

    std::shared_ptr<WebRequest> tooBigToReceive = fetch("/stream");
    EXPECT_TRUE(tooBigToReceive->hasError());
    EXPECT_THAT(tooBigToReceive->error(), HasSubstr("limit"));
    EXPECT_LE(tooBigToReceive->bytes().size(), 1000u);

    EXPECT_FALSE(web.post(server.url("/echo"), std::string(1000, 'x'))->hasError());
    ASSERT_TRUE(web.waitAll(kWaitSeconds));
}

TEST_F(WebClientTest, MalformedRequestsFailAtOnce) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},
        {"get", {}},
        {"PO ST", {}},
        {"GET", {"NoColonHere"}},
        {"GET", {"X-Note: a\r\nX-Injected: b"}},
    };
    for (const auto& [method, headers] : cases) {
        LogCapture log;
        std::shared_ptr<WebRequest> request = web.send(method, server.url("/hello"), "", headers);
        EXPECT_TRUE(request->isDone()) << method;
        EXPECT_TRUE(request->hasError()) << method;
        EXPECT_TRUE(log.contains(LogLevel::Error, "not started")) << method;
    }
    EXPECT_TRUE(web.get("")->hasError());
    EXPECT_TRUE(web.get(server.url("/hello\r\nX: y"))->hasError());
    EXPECT_EQ(web.pending(), 0u);
}

TEST_F(WebClientTest, AdvanceNeverWaitsForTheNetwork) {
    std::shared_ptr<WebRequest> slow = web.get(server.url("/slow"));
    auto longestFrame = steady_clock::duration::zero();
    const auto started = steady_clock::now();
    const auto deadline = started + std::chrono::seconds(10);
    while (!slow->isDone() && steady_clock::now() < deadline) {
        const auto before = steady_clock::now();
        web.advance();
        longestFrame = std::max(longestFrame, steady_clock::now() - before);
        std::this_thread::sleep_for(milliseconds(2));
    }
    ASSERT_TRUE(slow->isDone());
    EXPECT_EQ(slow->text(), "finally");
    EXPECT_GE(steady_clock::now() - started, kSlowAnswer);
    EXPECT_LT(longestFrame, milliseconds(50));
}

TEST_F(WebClientTest, ProgressRisesWhileDownloadingAndEndsAtOne) {
    std::shared_ptr<WebRequest> stream = web.get(server.url("/stream"));
    std::vector<float> seen;
    const auto deadline = steady_clock::now() + std::chrono::seconds(10);
    while (!stream->isDone() && steady_clock::now() < deadline) {
        web.advance();
        seen.push_back(stream->progress());
        std::this_thread::sleep_for(milliseconds(2));
    }
    ASSERT_TRUE(stream->isDone());
    EXPECT_FALSE(stream->hasError()) << stream->error();
    EXPECT_EQ(stream->bytes().size(), kStreamChunk * kStreamChunks);
    EXPECT_EQ(stream->progress(), 1.0f);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](float p) { return p > 0 && p < 1; }))
        << "no frame saw the download part-way";
}

TEST_F(WebClientTest, ManyRequestsRunTogether) {
    constexpr int kQuick = 48;
    constexpr int kSlow = 8;
    std::vector<std::shared_ptr<WebRequest>> quick, slow;
    for (int i = 0; i < kQuick; ++i) {
        quick.push_back(web.get(server.url("/number/" + std::to_string(i))));
    }
    for (int i = 0; i < kSlow; ++i)
        slow.push_back(web.get(server.url("/slow")));
    EXPECT_EQ(web.pending(), static_cast<std::size_t>(kQuick + kSlow));

    const auto started = steady_clock::now();
    ASSERT_TRUE(web.waitAll(kWaitSeconds));
    // One after another the slow answers alone would take kSlow times as long.
    EXPECT_LT(steady_clock::now() - started, kSlow / 2 * kSlowAnswer);
    for (int i = 0; i < kQuick; ++i)
        EXPECT_EQ(quick[i]->text(), "n=" + std::to_string(i));
    for (const auto& request : slow)
        EXPECT_EQ(request->text(), "finally");
}

TEST_F(WebClientTest, WaitAllGivesUpAtItsTimeout) {
    std::shared_ptr<WebRequest> slow = web.get(server.url("/slow"));
    EXPECT_FALSE(web.waitAll(0.02));
    EXPECT_FALSE(slow->isDone());
    EXPECT_EQ(web.pending(), 1u);
    EXPECT_TRUE(web.waitAll(kWaitSeconds));
    EXPECT_EQ(slow->text(), "finally");
}

TEST_F(WebClientTest, DestroyingTheClientCancelsWhatIsInFlight) {
    std::shared_ptr<WebRequest> slow;
    {
        WebClient shortLived;
        slow = shortLived.get(server.url("/slow"));
        shortLived.advance();
    }
    EXPECT_TRUE(slow->isDone());
    EXPECT_EQ(slow->error(), "cancelled");
}

}  // namespace
