/*
 * Tests an HTTP server over real loopback connections: raw sockets where the exact bytes or the
 * moment of closing matter, httplib where an ordinary client is enough. Most tests start a server
 * through the fixture with a handler of their own, send requests, and compare the parsed answers,
 * the closing of the connection and the server's count of open connections. Handlers may run on
 * another thread than the test, so what the two share sits behind a mutex or an atomic. The
 * fixture joins the helper threads that answer late before it destroys the server.
 */
#include "server/http_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"

namespace {

using namespace tonkerel::server;
using namespace std::chrono_literals;

struct RawAnswer {
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

// A blocking loopback socket with a receive timeout: the tests need exact control over the
// bytes sent (pipelining, garbage, a body announced and never sent) and over when it closes.
class RawClient {
public:
    // The constructor records a failed connect instead of asserting, since the fatal gtest
    // assertions cannot be used in a constructor.
    explicit RawClient(uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Five seconds is the longest a single recv blocks. It must stay well above the delays the
        // tests expect, such as the one-second idle timeout, or a slow server would look like a
        // silent one.
        timeval timeout{5, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { ::close(fd_); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }

    // False on an error and also on a short write, with no attempt to send the rest. MSG_NOSIGNAL
    // turns a write to a connection the peer has closed into an error; without it SIGPIPE would
    // end the whole test process.
    bool send(const std::string& bytes) {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }

    // One answer, or nullopt when the connection ends or stays silent past the timeout. An
    // answer to HEAD announces its length but carries no body.
    std::optional<RawAnswer> readAnswer(bool withBody = true) {
        // The search restarts at the front of pending_, which may already hold this answer from an
        // earlier recv when the server sent several together.
        size_t headEnd;
        while ((headEnd = pending_.find("\r\n\r\n")) == std::string::npos)
            if (!receiveMore()) return std::nullopt;
        RawAnswer answer;
        // The head stops before the blank line, so its last field has no line break after it; the
        // loop below meets that as npos and takes the rest of the string.
        std::string head = pending_.substr(0, headEnd);
        // The status follows the nine characters of "HTTP/1.1 ", so in "HTTP/1.1 200 OK" positions
        // 9 to 11 hold 200.
        answer.status = std::stoi(head.substr(9, 3));
        size_t line = head.find("\r\n");
        // Here line is the position of the break before a field, so the field starts at line + 2
        // and is next - line - 2 long. Starting from the first break skips the status line.
        while (line != std::string::npos) {
            size_t next = head.find("\r\n", line + 2);
            std::string field =
                head.substr(line + 2, next == std::string::npos ? next : next - line - 2);
            size_t colon = field.find(':');
            std::string name = field.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(), ::tolower);
            // Relies on one space after the colon. A name that comes twice keeps its last value.
            answer.headers[name] = field.substr(colon + 2);
            line = next;
        }
        auto announced = answer.headers.find("content-length");
        // Without a Content-Length the body counts as empty, which suits the interim 100 answer.
        // Chunked answers are not decoded.
        size_t length =
            withBody && announced != answer.headers.end() ? std::stoul(announced->second) : 0;
        while (pending_.size() < headEnd + 4 + length)
            if (!receiveMore()) return std::nullopt;
        answer.body = pending_.substr(headEnd + 4, length);
        // Takes off just this answer, 4 being the blank line's "\r\n\r\n". Bytes of the next
        // pipelined answer stay for the next call.
        pending_.erase(0, headEnd + 4 + length);
        return answer;
    }

    // True when the server ends the connection (end of stream or reset) before the timeout.
    bool closedByServer() {
        char byte;
        for (;;) {
            ssize_t n = ::recv(fd_, &byte, 1, 0);
            if (n == 0) return true;
            // A server that closes with input still unread may cause a reset instead of an orderly
            // end, so both count as closed. A receive timeout sets another errno and gives false.
            if (n < 0) return errno == ECONNRESET;
        }
    }

private:
    // False on end of stream, error and timeout alike, so readAnswer cannot tell them apart.
    bool receiveMore() {
        char chunk[4096];
        ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        pending_.append(chunk, static_cast<size_t>(n));
        return true;
    }

    int fd_ = -1;
    bool connected_ = false;
    // Bytes received and not yet handed out by readAnswer; between successful calls it starts at
    // the beginning of an answer.
    std::string pending_;
};

// Each header line in extra must end in "\r\n" itself, because the last "\r\n" added here is the
// blank line that ends the head.
std::string get(const std::string& target, const std::string& extra = "") {
    return "GET " + target + " HTTP/1.1\r\nHost: test\r\n" + extra + "\r\n";
}

HttpResponse answerWith(std::string body, int status = 200) {
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    return response;
}

// The condition is checked before the clock, so it runs at least once and once more after the last
// sleep. It runs on the calling thread and must take whatever lock its data needs.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Owns the server and the helper threads of one test; gtest builds a fresh fixture for each test,
// so the counter starts at zero.
class HttpServerTest : public ::testing::Test {
protected:
    void serve(HttpHandler handler, HttpServerOptions options = {}) {
        options.host = "127.0.0.1";
        // Port 0 lets the system pick a free port, so tests do not collide. Host and port given in
        // the options are overwritten; the real port is known after listen.
        options.port = 0;
        server_ = std::make_unique<HttpServer>(options, std::move(handler));
        std::string error;
        // A fatal assertion in a helper returns from serve alone; the calling test carries on.
        ASSERT_TRUE(server_->listen(error)) << error;
        ASSERT_NE(server_->port(), 0);
        server_->start();
    }

    // Echoes the body, or the target when there is none; counts the requests the handler sees.
    void serveEcho(HttpServerOptions options = {}) {
        serve(
            [this](HttpRequest&& request, HttpResponder respond) {
                ++handled_;
                respond(answerWith(request.body.empty() ? request.target : request.body));
            },
            options);
    }

    // Answers later, from a thread of the test, as a handler waiting on the store would.
    void later(std::chrono::milliseconds delay, HttpResponder respond, HttpResponse response) {
        // Handlers call this from the server's side while the test thread may be in TearDown, so
        // the vector needs the lock.
        std::lock_guard lock(helpersMutex_);
        // The lambda is mutable so that the captured response can be moved out rather than copied.
        helpers_.emplace_back([delay, respond = std::move(respond), response]() mutable {
            std::this_thread::sleep_for(delay);
            respond(std::move(response));
        });
    }

    void TearDown() override {
        std::lock_guard lock(helpersMutex_);
        // Destroying a thread that is still joinable would terminate the process. Joining before
        // the reset also means each helper has given its answer while the server exists. The lock
        // is held meanwhile, so a helper must not call later itself.
        for (auto& helper : helpers_)
            helper.join();
        server_.reset();
    }

    uint16_t port() const { return server_->port(); }

    std::unique_ptr<HttpServer> server_;
    // Atomic because the handler raises it while the test thread reads it.
    std::atomic<int> handled_{0};
    std::mutex helpersMutex_;
    std::vector<std::thread> helpers_;
};

TEST_F(HttpServerTest, KeepAliveAnswersPipelinedRequestsInOrderOnOneConnection) {
    std::mutex mutex;
    std::vector<HttpRequest> seen;
    serve([&](HttpRequest&& request, HttpResponder respond) {
        {
            std::lock_guard lock(mutex);
            // A copy, since the target is still needed below and the test inspects the requests
            // after the handler has returned.
            seen.push_back(request);
        }
        // The first answer comes last in time, yet must still go out first.
        if (request.target == "/slow")
            later(100ms, std::move(respond), answerWith("/slow"));
        else
            respond(answerWith(request.target));
    });
    RawClient client(port());
    ASSERT_TRUE(client.connected());
    // All three requests leave in one send, so the second and third can reach the server before
    // the first is answered. The answer to /slow takes 100 ms; were order not kept, /c or /b would
    // be read first and fail the comparison.
    ASSERT_TRUE(client.send(get("/slow") +
                            "POST /b?x=1 HTTP/1.1\r\nHost: test\r\nX-Mixed-Case: v\r\n"
                            "Content-Length: 5\r\n\r\nhello" +
                            get("/c")));
    for (std::string expected : {"/slow", "/b?x=1", "/c"}) {
        auto answer = client.readAnswer();
        ASSERT_TRUE(answer) << expected;
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(answer->body, expected);
        EXPECT_EQ(answer->headers["connection"], "keep-alive");
        EXPECT_EQ(answer->headers["server"], "tonkerel-server");
        EXPECT_EQ(answer->headers["content-type"], "application/json");
    }
    // Still the same connection after a pause.
    std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(client.send(get("/d")));
    auto fourth = client.readAnswer();
    ASSERT_TRUE(fourth);
    EXPECT_EQ(fourth->body, "/d");
    // The test's four requests used one connection, and it is still counted as open after the last
    // answer.
    EXPECT_EQ(server_->openConnections(), 1u);

    std::lock_guard lock(mutex);
    ASSERT_EQ(seen.size(), 4u);
    // Index 1 also checks that the handler saw the requests in the order sent. The query is
    // dropped by path() while the target keeps it, and the header is found under a different case
    // than it was sent in.
    const HttpRequest& post = seen[1];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.path(), "/b");
    EXPECT_EQ(post.header("x-mixed-case"), "v");
    EXPECT_EQ(post.body, "hello");
    EXPECT_EQ(post.remoteAddress, "127.0.0.1");
}

TEST_F(HttpServerTest, VersionAndConnectionHeaderDecideWhetherTheConnectionStays) {
    serveEcho();
    struct Case {
        std::string version;
        std::string header;
        bool staysOpen;
    };
    // Covers the default of each version and the header that reverses it: 1.0 closes unless asked
    // to stay, 1.1 stays unless asked to close.
    for (const Case& c :
         {Case{"HTTP/1.0", "", false}, Case{"HTTP/1.0", "Connection: keep-alive\r\n", true},
          Case{"HTTP/1.1", "", true}, Case{"HTTP/1.1", "Connection: close\r\n", false}}) {
        SCOPED_TRACE(c.version + " " + c.header);
        RawClient client(port());
        ASSERT_TRUE(client.send("GET /v " + c.version + "\r\nHost: test\r\n" + c.header + "\r\n"));
        auto answer = client.readAnswer();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->headers["connection"], c.staysOpen ? "keep-alive" : "close");
        // The header alone is a promise; a second request, or the end of the stream, shows that
        // the server acts on it.
        if (c.staysOpen) {
            ASSERT_TRUE(client.send(get("/again")));
            auto again = client.readAnswer();
            ASSERT_TRUE(again);
            EXPECT_EQ(again->body, "/again");
        } else {
            EXPECT_TRUE(client.closedByServer());
        }
    }
}

TEST_F(HttpServerTest, HeadAnswerAnnouncesItsLengthWithoutTheBody) {
    serveEcho();
    RawClient client(port());
    ASSERT_TRUE(client.send("HEAD /head HTTP/1.1\r\nHost: test\r\n\r\n" + get("/next")));
    auto head = client.readAnswer(false);
    ASSERT_TRUE(head);
    // The echo handler answers an empty body with the target, and "/head" is 5 characters long.
    EXPECT_EQ(head->headers["content-length"], "5");
    // With a stray body the buffer would start "/headHTTP/1.1", the status would be read from
    // "/1.", and stoi would throw and fail the test.
    auto next = client.readAnswer();  // would read the HEAD answer's body if one had been sent
    ASSERT_TRUE(next);
    EXPECT_EQ(next->body, "/next");
}

TEST_F(HttpServerTest, AnswerGivenLaterFromAnotherThreadAndOnlyOnce) {
    engine::LogCapture log;
    serve([&](HttpRequest&&, HttpResponder respond) {
        HttpResponse response = answerWith("later", 201);
        response.contentType = "text/plain";
        // Besides an ordinary header, the handler sets a false length and a value with a line
        // break. The client must see length 5, the size of "later", and no header named Injected.
        response.headers = {
            {"X-Later", "yes"}, {"Content-Length", "999"}, {"X-Bad", "a\r\nInjected: 1"}};
        // A second call must neither reach the client nor upset the next request.
        later(
            80ms,
            [respond](HttpResponse&& r) {
                respond(std::move(r));
                respond(answerWith("twice"));
            },
            std::move(response));
    });
    httplib::Client client("127.0.0.1", port());
    client.set_keep_alive(true);
    // The second round shows that the extra answer was not kept for the next request: that would
    // arrive as status 200 with body "twice" instead of 201 with "later".
    for (int round = 0; round < 2; ++round) {
        auto result = client.Get("/");
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_EQ(result->status, 201);
        EXPECT_EQ(result->body, "later");
        EXPECT_EQ(result->get_header_value("Content-Type"), "text/plain");
        EXPECT_EQ(result->get_header_value("X-Later"), "yes");
        EXPECT_EQ(result->get_header_value("Content-Length"), "5");
        EXPECT_FALSE(result->has_header("Injected"));
    }
    // Round two lasts at least 80 ms, which gives the second call of round one time to be logged.
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "answered twice"));
}

TEST_F(HttpServerTest, RequestsTheHandlerFailsToAnswerGet500AndTheConnectionStays) {
    serve([](HttpRequest&& request, HttpResponder respond) {
        if (request.target == "/drop") return;  // the responder dies unanswered
        if (request.target == "/throw") throw std::runtime_error("handler failure");
        // 42 is not a three-digit status, so this answer is replaced by a 500 as well.
        if (request.target == "/bad-status") return respond(answerWith("", 42));
        // Two copies exist here, and either the handler's parameter or the thread's copy may go
        // last. The 500 is due when the last one is gone, not when the handler returns.
        HttpResponder kept = respond;  // a copy outlives the call, then goes
        std::thread([kept = std::move(kept)]() mutable { kept = nullptr; }).detach();
    });
    RawClient client(port());
    // All four requests share one client, so each later one also proves that the failure before it
    // left the connection usable.
    for (std::string target : {"/drop", "/throw", "/bad-status", "/copied"}) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(client.send(get(target)));
        auto answer = client.readAnswer();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 500);
        EXPECT_NE(answer->body.find("\"error\":{\"message\":"), std::string::npos) << answer->body;
        EXPECT_EQ(answer->headers["connection"], "keep-alive");
    }
}

TEST_F(HttpServerTest, OversizedRequestsAreRefusedWithoutReadingThemAndClosed) {
    HttpServerOptions options;
    options.bodyLimit = 1024;
    options.headerLimit = 2048;
    serveEcho(options);
    // Builds one piece of a chunked body with its size in hex: 600 gives "258", a line break, 600
    // times x and another line break.
    auto chunk = [](size_t size) {
        std::ostringstream text;
        text << std::hex << size << "\r\n" << std::string(size, 'x') << "\r\n";
        return text.str();
    };
    struct Case {
        std::string name;
        std::string request;
        int status;
        std::string message;
    };
    // The sizes sit around the limits. 1025 is one byte over, and must bring 413 at once, not a
    // 100 first. Each chunk of 600 fits in 1024 but the two make 1200, so the running total has to
    // be checked. The 4000-byte header value exceeds 2048 by itself.
    const Case cases[] = {
        // The body is announced and never sent: the answer must not wait for it.
        {"content length", "POST / HTTP/1.1\r\nHost: t\r\nContent-Length: 10000000\r\n\r\n", 413,
         "request body over 1024 bytes"},
        {"expecting continue",
         "POST / HTTP/1.1\r\nHost: t\r\nExpect: 100-continue\r\n"
         "Content-Length: 1025\r\n\r\n",
         413, "request body over 1024 bytes"},
        {"chunked",
         "POST / HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n" + chunk(600) +
             chunk(600) + "0\r\n\r\n",
         413, "request body over 1024 bytes"},
        {"header", get("/", "X-Big: " + std::string(4000, 'h') + "\r\n"), 431,
         "request header over 2048 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawClient client(port());
        ASSERT_TRUE(client.send(c.request));
        auto answer = client.readAnswer();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        EXPECT_EQ(answer->body, "{\"error\":{\"message\":\"" + c.message + "\"}}");
        EXPECT_EQ(answer->headers["connection"], "close");
        EXPECT_TRUE(client.closedByServer());
    }
    // Checked before the accepted requests below, which do raise the counter.
    EXPECT_EQ(handled_, 0);

    // Within the limit, a chunked body arrives whole, and a client that waits for leave to send
    // its body gets it.
    RawClient client(port());
    // 500 and 524 make exactly 1024, so a body that just reaches the limit is accepted.
    ASSERT_TRUE(client.send("POST /ok HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n" +
                            chunk(500) + chunk(524) + "0\r\n\r\n"));
    auto chunked = client.readAnswer();
    ASSERT_TRUE(chunked);
    EXPECT_EQ(chunked->status, 200);
    EXPECT_EQ(chunked->body, std::string(1024, 'x'));

    ASSERT_TRUE(
        client.send("POST /ok HTTP/1.1\r\nHost: t\r\nExpect: 100-continue\r\n"
                    "Content-Length: 5\r\n\r\n"));
    // The interim answer has no body, so readAnswer returns it as an answer of its own and the
    // final one comes with the next call.
    auto goAhead = client.readAnswer();
    ASSERT_TRUE(goAhead);
    EXPECT_EQ(goAhead->status, 100);
    ASSERT_TRUE(client.send("hello"));
    auto answer = client.readAnswer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "hello");
}

TEST_F(HttpServerTest, MalformedRequestsGet400AndClose) {
    serveEcho();
    // In turn: a request line of one word, a length that is no number, a space in a header name,
    // two lengths that disagree, and binary bytes. The last one gives its size of 11 because it
    // contains zero bytes, at the first of which the string would otherwise end. It has no line
    // break, so the server must refuse it without waiting for one.
    for (std::string garbage :
         {std::string("GARBAGE\r\n\r\n"),
          std::string("GET / HTTP/1.1\r\nContent-Length: abc\r\n\r\n"),
          std::string("GET / HTTP/1.1\r\nBad Name: x\r\n\r\n"),
          std::string("GET / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nxx"),
          std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11)}) {
        SCOPED_TRACE(garbage);
        RawClient client(port());
        ASSERT_TRUE(client.send(garbage));
        auto answer = client.readAnswer();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400);
        EXPECT_EQ(answer->headers["connection"], "close");
        EXPECT_TRUE(client.closedByServer());
    }
    EXPECT_EQ(handled_, 0);
}

TEST_F(HttpServerTest, ThousandsOfIdleConnectionsDoNotHoldUpAnswers) {
    serveEcho();
    // The server runs in the test process, so each connection takes a descriptor at both ends,
    // about 4000 in all; the process limit must allow for that.
    constexpr size_t kIdle = 2000;
    std::vector<std::unique_ptr<RawClient>> idle;
    for (size_t i = 0; i < kIdle; ++i) {
        idle.push_back(std::make_unique<RawClient>(port()));
        ASSERT_TRUE(idle.back()->connected()) << i;
    }
    // A connect can succeed while the connection still waits in the kernel's queue, so the test
    // waits until the server has counted them all.
    ASSERT_TRUE(waitFor([&] { return server_->openConnections() == kIdle; }))
        << server_->openConnections();

    httplib::Client fresh("127.0.0.1", port());
    auto result = fresh.Get("/fresh");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, "/fresh");
    // The first, middle and last connection, 0, 1000 and 1999, must still be served after the long
    // idle crowd has built up.
    for (size_t i : {size_t{0}, kIdle / 2, kIdle - 1}) {
        ASSERT_TRUE(idle[i]->send(get("/idle")));
        auto answer = idle[i]->readAnswer();
        ASSERT_TRUE(answer) << i;
        EXPECT_EQ(answer->body, "/idle");
    }
    // Destroying the clients closes their sockets; the server has to notice each close for the
    // count to reach zero.
    idle.clear();
    EXPECT_TRUE(waitFor([&] { return server_->openConnections() == 0; }))
        << server_->openConnections();
}

TEST_F(HttpServerTest, IdleConnectionsCloseAfterTheTimeout) {
    HttpServerOptions options;
    options.idleTimeoutSeconds = 1;
    serveEcho(options);
    RawClient silent(port());
    RawClient answered(port());
    ASSERT_TRUE(answered.send(get("/")));
    ASSERT_TRUE(answered.readAnswer());
    // The clock starts after the answer, so the connection that was used gets its full second. The
    // one that stayed silent began a little earlier, hence a lower bound of 800 ms instead of 1 s.
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(silent.closedByServer());
    EXPECT_TRUE(answered.closedByServer());
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GT(waited, 800ms);
    EXPECT_LT(waited, 3s);
}

TEST_F(HttpServerTest, ConnectionsBeyondTheCapAreClosedAtOnce) {
    HttpServerOptions options;
    options.maxConnections = 3;
    serveEcho(options);
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(std::make_unique<RawClient>(port()));
    // The three must be counted before the next client connects, or that one might take a free
    // place.
    ASSERT_TRUE(waitFor([&] { return server_->openConnections() == 3; }));

    // The connect itself may succeed in the kernel before the server turns the client away, so the
    // test looks for the close and not for a failed connect.
    RawClient extra(port());
    EXPECT_TRUE(extra.closedByServer());
    ASSERT_TRUE(held[2]->send(get("/held")));
    EXPECT_TRUE(held[2]->readAnswer());

    held.pop_back();
    // Wait until the place is free; a client connecting sooner could still be refused as the
    // fourth.
    ASSERT_TRUE(waitFor([&] { return server_->openConnections() == 2; }));
    RawClient next(port());
    ASSERT_TRUE(next.send(get("/next")));
    EXPECT_TRUE(next.readAnswer());
}

TEST_F(HttpServerTest, StopWithOpenConnectionsReturnsPromptlyAndLateAnswersAreHarmless) {
    std::mutex mutex;
    std::vector<HttpResponder> held;
    serve([&](HttpRequest&&, HttpResponder respond) {
        std::lock_guard lock(mutex);
        // Keeping the responder leaves the request unanswered, neither failed nor finished, while
        // the server is stopped.
        held.push_back(std::move(respond));
    });
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 200; ++i)
        clients.push_back(std::make_unique<RawClient>(port()));
    ASSERT_TRUE(clients[0]->send(get("/waiting")));
    ASSERT_TRUE(clients[1]->send(get("/waiting")));
    // Both handlers must have run before the stop, since the end of the test uses held[0] and
    // held[1].
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard lock(mutex);
        return held.size() == 2;
    }));

    auto start = std::chrono::steady_clock::now();
    server_->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(server_->openConnections(), 0u);
    // closedByServer accepts a reset as well as an orderly end, so a connection passes whichever
    // way the stop ends it.
    for (auto& client : clients)
        EXPECT_TRUE(client->closedByServer());

    // One answer after stop, one after the server is gone, one responder dropped after that.
    held[0](answerWith("late"));
    // Destroys the server early, so that the next call goes through a responder that has outlived
    // it. The reset in TearDown then finds nothing to do.
    server_.reset();
    held[1](answerWith("later still"));
    held.clear();
}

TEST_F(HttpServerTest, RunServesOnTheCallersThreadUntilStop) {
    HttpServerOptions options;
    options.port = 0;
    // A server of its own, because the fixture's serve calls start, while this test needs run on a
    // thread it controls.
    HttpServer server(options, [](HttpRequest&& request, HttpResponder respond) {
        respond(answerWith(request.target));
    });
    std::string error;
    ASSERT_TRUE(server.listen(error)) << error;
    std::thread runner([&] { server.run(); });
    // The port is already open after listen, so a client that connects before run begins is queued
    // by the kernel and served later.
    httplib::Client client("127.0.0.1", server.port());
    auto result = client.Get("/run");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, "/run");
    // Times the stop and the join together: run must also return within the second, not just stop.
    auto start = std::chrono::steady_clock::now();
    server.stop();
    runner.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

TEST_F(HttpServerTest, ListenGivesAOneLineReasonWhenItCannot) {
    serveEcho();
    struct Case {
        std::string host;
        uint16_t port;
        std::string reason;
    };
    // The first case needs the fixture's server to be listening already, as it asks for that same
    // port. The second uses port 0, so the host is left as the reason to fail.
    for (const Case& c :
         {Case{"127.0.0.1", port(), "in use"}, Case{"no.such.host", 0, "not an IP"}}) {
        SCOPED_TRACE(c.host);
        HttpServerOptions options;
        options.host = c.host;
        options.port = c.port;
        HttpServer other(options, [](HttpRequest&&, HttpResponder) {});
        std::string error;
        EXPECT_FALSE(other.listen(error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }

    HttpServerOptions local;
    // Though a host name is refused above, localhost is accepted, and the client reaches it by the
    // address 127.0.0.1.
    local.host = "localhost";
    local.port = 0;
    HttpServer named(local,
                     [](HttpRequest&&, HttpResponder respond) { respond(answerWith("named")); });
    std::string error;
    ASSERT_TRUE(named.listen(error)) << error;
    named.start();
    httplib::Client client("127.0.0.1", named.port());
    auto result = client.Get("/");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, "named");
}

}  // namespace
