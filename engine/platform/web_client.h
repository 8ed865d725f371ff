// Web requests for the game: GET, POST and other methods over HTTP(S), many at once, advanced
// once a frame on the main thread without ever waiting on the network. Built on libcurl's
// multi interface (kept out of this header); DNS runs on curl's resolver thread, so nothing
// here blocks a frame. Depends on the engine log.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/web_request.h"

namespace engine {

class WebClient {
  public:
    static constexpr double kDefaultConnectTimeoutSeconds = 10.0;
    static constexpr double kDefaultTimeoutSeconds = 60.0;
    static constexpr std::size_t kDefaultMaxBodyBytes = 64u * 1024u * 1024u;

    WebClient();
    // Requests still in flight end as done with the error "cancelled".
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // False when libcurl could not be set up (it is loaded with the first request); every
    // request then fails at once.
    bool ok();

    // Never null: a request that cannot start comes back already done, with its error.
    std::shared_ptr<WebRequest> get(const std::string& url);
    std::shared_ptr<WebRequest> post(const std::string& url, const std::string& body,
                                     const std::string& contentType = "application/json");
    // `method` is an upper-case HTTP verb; `headers` are "Name: value" lines. GET and HEAD
    // send no body.
    std::shared_ptr<WebRequest> send(const std::string& method, const std::string& url,
                                     const std::string& body = "",
                                     const std::vector<std::string>& headers = {});

    // Once a frame: moves every transfer on as far as it goes without waiting, updates
    // progress and finishes what has completed.
    void advance();
    std::size_t pending() const { return transfers_.size(); }
    // For tools and tests: advances until nothing is pending or the timeout passes; true when
    // everything finished.
    bool waitAll(double timeoutSeconds);

    // These apply to requests started afterwards; a value that is not positive is refused.
    void setConnectTimeout(double seconds);
    void setTimeout(double seconds);
    // Largest request or response body; a transfer past it fails.
    void setMaxBodyBytes(std::size_t bytes) { maxBodyBytes_ = bytes; }
    std::size_t maxBodyBytes() const { return maxBodyBytes_; }

  private:
    struct Transfer;

    void finish(Transfer& transfer, int curlResult);
    void updateProgress();

    bool connect();

    void* multi_ = nullptr;  // CURLM*
    bool failed_ = false;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    double connectTimeoutSeconds_ = kDefaultConnectTimeoutSeconds;
    double timeoutSeconds_ = kDefaultTimeoutSeconds;
    std::size_t maxBodyBytes_ = kDefaultMaxBodyBytes;
};

}  // namespace engine
