// One web request in flight or finished. Requests are advanced by WebClient::advance() on the
// main thread, so every field changes only between frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class WebRequest {
public:
    explicit WebRequest(std::string url) : url_(std::move(url)) {}

    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    // A transport failure or an HTTP status of 400 and above.
    bool hasError() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    long statusCode() const { return status_; }
    // 0 to 1 while downloading; 1 once done.
    float progress() const { return progress_; }
    const std::vector<std::uint8_t>& bytes() const { return body_; }
    std::string text() const { return std::string(body_.begin(), body_.end()); }

    // Filled in by WebClient.
    std::vector<std::uint8_t>& mutableBody() { return body_; }
    void setProgress(float progress) { progress_ = progress; }
    void finish(long status, std::string error);

private:
    std::string url_;
    std::vector<std::uint8_t> body_;
    std::string error_;
    long status_ = 0;
    float progress_ = 0.0f;
    bool done_ = false;
};

}  // namespace engine
