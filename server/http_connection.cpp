#include "server/http_connection.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/status.hpp>
#include <cctype>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "engine/core/log.h"

namespace tonkerel::server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

// A read buffer that grew past this for one big request is given back before the connection
// waits for the next one; below it, keeping it spares allocations on every request.
constexpr size_t kKeptBufferBytes = 2048;
// After the last answer on a connection that closes, unread request bytes are drained this long
// so the close does not turn into a reset that could swallow the answer on the client's side.
constexpr auto kLingerTime = std::chrono::seconds(1);
constexpr size_t kDrainChunkBytes = 2048;
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

HttpResponse errorResponse(int status, const std::string& message) {
    HttpResponse response;
    response.status = status;
    response.body = nlohmann::json{{"error", {{"message", message}}}}.dump();
    return response;
}

bool isParseError(const beast::error_code& ec) {
    return ec.category() == beast::error_code(http::error::bad_method).category() &&
           ec != http::error::end_of_stream && ec != http::error::partial_message;
}

bool safeHeaderText(std::string_view text) {
    return text.find_first_of("\r\n") == std::string_view::npos;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

// The connection's own framing headers are written by the layer, never taken from the handler.
bool framingHeader(std::string_view name) {
    return equalsIgnoringCase(name, "content-length") || equalsIgnoringCase(name, "connection") ||
           equalsIgnoringCase(name, "transfer-encoding");
}

void appendHeader(std::string& head, std::string_view name, std::string_view value) {
    head.append(name).append(": ").append(value).append("\r\n");
}

}  // namespace

// The state behind one request's HttpResponder. std::function copies it, so the last copy to go
// decides: if nobody answered, the client still gets a 500 instead of waiting forever.
struct HttpConnection::Responder {
    std::shared_ptr<Shared> shared;
    std::weak_ptr<HttpConnection> connection;
    uint64_t sequence;
    std::atomic<bool> given{false};

    Responder(std::shared_ptr<Shared> s, std::weak_ptr<HttpConnection> c, uint64_t n)
        : shared(std::move(s)), connection(std::move(c)), sequence(n) {}
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    void give(HttpResponse&& response) {
        if (given.exchange(true)) {
            engine::Log::warning(
                "http: a request was answered twice; the second answer is dropped");
            return;
        }
        deliver(shared, connection, sequence, std::move(response));
    }

    ~Responder() {
        if (given.load()) return;
        try {
            engine::Log::warning("http: a request's responder was dropped unanswered; sending 500");
            deliver(shared, connection, sequence,
                    errorResponse(500, "the request was not answered"));
        } catch (...) {
            // Nothing can be done from a destructor; the idle timer still closes the connection.
        }
    }
};

HttpConnection::HttpConnection(std::shared_ptr<Shared> shared, Strand strand, Socket socket)
    : shared_(std::move(shared)),
      strand_(std::move(strand)),
      socket_(std::move(socket)),
      timer_(strand_) {}

HttpConnection::~HttpConnection() {
    if (!registered_) return;
    std::lock_guard lock(shared_->mutex);
    shared_->open.erase(entry_);
}

bool HttpConnection::start() {
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->running) return false;
        if (shared_->open.size() >=
            static_cast<size_t>(std::max(shared_->options.maxConnections, 0))) {
            if (!shared_->fullWarned)
                engine::Log::warning("http: " + std::to_string(shared_->open.size()) +
                                     " connections open, the cap; new ones are closed at once");
            shared_->fullWarned = true;
            return false;
        }
        shared_->fullWarned = false;
        entry_ = shared_->open.insert(shared_->open.end(), this);
        registered_ = true;
    }
    net::post(strand_, [self = shared_from_this()] { self->guarded([&] { self->begin(); }); });
    return true;
}

void HttpConnection::closeSoon() {
    net::post(strand_, [self = shared_from_this()] { self->closeNow(); });
}

void HttpConnection::closeAll(Shared& shared) {
    // The connections are held here past the lock: one whose other owners let go meanwhile
    // ends in its destructor, which takes the lock again.
    std::vector<std::shared_ptr<HttpConnection>> alive;
    {
        std::lock_guard lock(shared.mutex);
        alive.reserve(shared.open.size());
        for (HttpConnection* connection : shared.open)
            // A connection whose last owner is gone is in its destructor, waiting for the mutex.
            if (auto held = connection->weak_from_this().lock()) alive.push_back(std::move(held));
    }
    for (auto& connection : alive)
        connection->closeSoon();
}

// Beast and Asio report through error codes, but an allocation can still throw; a connection
// that meets one closes instead of taking its thread down.
template <class Step>
void HttpConnection::guarded(Step&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        engine::Log::error(std::string("http: connection closed after an error: ") + e.what());
        closeNow();
    } catch (...) {
        engine::Log::error("http: connection closed after an unknown error");
        closeNow();
    }
}

void HttpConnection::begin() {
    beast::error_code ec;
    socket_.set_option(tcp::no_delay(true), ec);
    if (ec) engine::Log::warning("http: cannot set TCP_NODELAY: " + ec.message());
    auto endpoint = socket_.remote_endpoint(ec);
    if (!ec) remoteAddress_ = endpoint.address().to_string();
    waitForRequest();
}

void HttpConnection::waitForRequest() {
    if (closed_) return;
    // A buffer that grew for one big request goes back; the next read starts small again.
    if (buffer_.size() == 0 && buffer_.capacity() > kKeptBufferBytes) buffer_.shrink_to_fit();
    readHeader();
}

void HttpConnection::readHeader() {
    const auto& options = shared_->options;
    deadline_ = Clock::now() + std::chrono::seconds(options.idleTimeoutSeconds);
    armTimer();
    parser_.emplace();
    parser_->header_limit(static_cast<uint32_t>(
        std::min<size_t>(options.headerLimit, std::numeric_limits<uint32_t>::max())));
    parser_->body_limit(static_cast<uint64_t>(options.bodyLimit));
    http::async_read_header(socket_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, size_t) {
                                self->guarded([&] { self->onHeader(ec); });
                            });
}

void HttpConnection::onHeader(beast::error_code ec) {
    if (closed_) return;
    if (ec) return onReadError(ec);
    // An over-long Content-Length never gets here: the parser stops at the header with
    // body_limit, so such a body is refused before a byte of it is read.
    if (!beast::iequals(parser_->get()[http::field::expect], "100-continue")) return readBody();
    net::async_write(socket_, net::buffer(kContinue),
                     [self = shared_from_this()](beast::error_code ec, size_t) {
                         if (self->closed_) return;
                         if (ec) return self->closeNow();
                         self->guarded([&] { self->readBody(); });
                     });
}

void HttpConnection::readBody() {
    if (parser_->is_done()) return onRequest({});
    http::async_read(socket_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, size_t) {
                         self->guarded([&] { self->onRequest(ec); });
                     });
}

void HttpConnection::onReadError(beast::error_code ec) {
    const auto& options = shared_->options;
    if (ec == http::error::body_limit)
        return refuse(413, "request body over " + std::to_string(options.bodyLimit) + " bytes");
    if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
        return refuse(431, "request header over " + std::to_string(options.headerLimit) + " bytes");
    if (isParseError(ec)) return refuse(400, "malformed request: " + ec.message());
    closeNow();  // the client went away, or the connection was closed under the read
}

void HttpConnection::onRequest(beast::error_code ec) {
    if (closed_) return;
    if (ec) return onReadError(ec);
    dispatch();
}

void HttpConnection::dispatch() {
    keepAlive_ = parser_->keep_alive();
    headRequest_ = parser_->get().method() == http::verb::head;
    HttpRequest request = takeRequest();
    parser_.reset();
    busy_ = true;
    auto responder = std::make_shared<Responder>(shared_, weak_from_this(), ++sequence_);
    try {
        shared_->handler(std::move(request), [responder](HttpResponse&& response) {
            responder->give(std::move(response));
        });
    } catch (const std::exception& e) {
        engine::Log::error(std::string("http: the handler threw: ") + e.what());
        responder->give(errorResponse(500, "internal error"));
    } catch (...) {
        engine::Log::error("http: the handler threw");
        responder->give(errorResponse(500, "internal error"));
    }
}

HttpRequest HttpConnection::takeRequest() {
    auto message = parser_->release();
    HttpRequest request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    for (const auto& field : message) {
        std::string name(field.name_string());
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        request.headers.emplace_back(std::move(name), std::string(field.value()));
    }
    request.body = std::move(message.body());
    request.remoteAddress = remoteAddress_;
    return request;
}

void HttpConnection::deliver(const std::shared_ptr<Shared>& shared,
                             const std::weak_ptr<HttpConnection>& connection, uint64_t sequence,
                             HttpResponse&& response) {
    std::shared_ptr<HttpConnection> self;
    {
        std::lock_guard lock(shared->mutex);
        if (!shared->running) return;
        self = connection.lock();
        if (!self) return;  // the client left meanwhile
        if (!self->strand_.running_in_this_thread()) {
            net::post(self->strand_, [self, sequence, response = std::move(response)]() mutable {
                self->guarded([&] { self->answer(sequence, std::move(response)); });
            });
            return;
        }
    }
    // Answered from inside the handler: already on the strand, so write at once.
    self->guarded([&] { self->answer(sequence, std::move(response)); });
}

void HttpConnection::answer(uint64_t sequence, HttpResponse&& response) {
    if (closed_ || !busy_ || sequence != sequence_) return;
    busy_ = false;
    write(std::move(response));
}

void HttpConnection::refuse(int status, const std::string& message) {
    parser_.reset();
    keepAlive_ = false;
    headRequest_ = false;
    write(errorResponse(status, message));
}

void HttpConnection::write(HttpResponse&& response) {
    deadline_ = Clock::now() + std::chrono::seconds(shared_->options.idleTimeoutSeconds);
    int status = response.status;
    if (status < 100 || status > 599) {
        engine::Log::error("http: the handler gave status " + std::to_string(status) +
                           "; sending 500");
        response = errorResponse(500, "internal error");
        status = 500;
    }
    body_ = std::move(response.body);
    formatHead(status, response);
    std::array<net::const_buffer, 2> buffers{
        net::buffer(head_), headRequest_ ? net::const_buffer() : net::buffer(body_)};
    net::async_write(socket_, buffers, [self = shared_from_this()](beast::error_code ec, size_t) {
        self->guarded([&] { self->onWritten(ec); });
    });
}

// The head is built by hand into one reused string: one allocation at most, where a Beast
// message would allocate for every field.
void HttpConnection::formatHead(int status, const HttpResponse& response) {
    auto phrase = http::obsolete_reason(http::int_to_status(static_cast<unsigned>(status)));
    std::string_view reason(phrase.data(), phrase.size());
    if (reason.empty() || reason.front() == '<') reason = "Status";
    head_.clear();
    head_.append("HTTP/1.1 ")
        .append(std::to_string(status))
        .append(" ")
        .append(reason)
        .append("\r\n");
    appendHeader(head_, "Server", "tonkerel-server");
    if (!response.contentType.empty() && safeHeaderText(response.contentType))
        appendHeader(head_, "Content-Type", response.contentType);
    appendHeader(head_, "Content-Length", std::to_string(body_.size()));
    appendHeader(head_, "Connection", keepAlive_ ? "keep-alive" : "close");
    for (const auto& [name, value] : response.headers) {
        if (name.empty() || framingHeader(name) || !safeHeaderText(name) ||
            !safeHeaderText(value)) {
            engine::Log::warning("http: the answer's header '" + name + "' is dropped");
            continue;
        }
        appendHeader(head_, name, value);
    }
    head_.append("\r\n");
}

void HttpConnection::onWritten(beast::error_code ec) {
    if (closed_) return;
    body_ = std::string();  // an answer's body can be big; an idle connection keeps none
    if (ec) return closeNow();
    if (!keepAlive_) return lingerThenClose();
    waitForRequest();
}

void HttpConnection::lingerThenClose() {
    beast::error_code ec;
    socket_.shutdown(Socket::shutdown_send, ec);
    deadline_ = Clock::now() + kLingerTime;
    armTimer();
    drain();
}

void HttpConnection::drain() {
    buffer_.clear();
    socket_.async_read_some(buffer_.prepare(kDrainChunkBytes),
                            [self = shared_from_this()](beast::error_code ec, size_t) {
                                if (self->closed_) return;
                                if (ec) return self->closeNow();  // the client closed its side
                                self->guarded([&] { self->drain(); });
                            });
}

// One timer per connection, re-armed only when it fires: the deadline moves with every request
// without cancelling and restarting a wait each time.
void HttpConnection::armTimer() {
    if (timerArmed_ && timer_.expiry() <= deadline_) return;
    timerArmed_ = true;
    timer_.expires_at(deadline_);
    timer_.async_wait([self = shared_from_this()](beast::error_code ec) { self->onTimer(ec); });
}

void HttpConnection::onTimer(beast::error_code ec) {
    if (ec == net::error::operation_aborted || closed_) return;  // closed, or moved earlier
    timerArmed_ = false;
    auto now = Clock::now();
    if (busy_)
        deadline_ = now + std::chrono::seconds(shared_->options.idleTimeoutSeconds);
    else if (now >= deadline_)
        return closeNow();
    guarded([&] { armTimer(); });
}

void HttpConnection::closeNow() {
    if (closed_) return;
    closed_ = true;
    beast::error_code ec;
    timer_.cancel();
    socket_.shutdown(Socket::shutdown_both, ec);
    socket_.close(ec);
    // The parser and the buffer stay: a read cancelled by the close still completes, and it
    // reaches them then. They go with the connection, once its last handler has run.
}

}  // namespace tonkerel::server
