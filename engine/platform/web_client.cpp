// WebClient on libcurl's multi interface. Each request is one easy handle owned by a Transfer;
// advance() drives them all with curl_multi_perform, which never waits, so a frame costs only
// the bytes that have already arrived. Depends on libcurl and the engine log.
#include "engine/platform/web_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

#include "engine/core/log.h"
#include "engine/platform/curl_library.h"

namespace engine {
namespace {

constexpr const char* kUserAgent = "Tonkerel/4.2";
constexpr long kMaxRedirects = 10;
// Outside addresses (server answers, promotion lists) must not reach file:// or other schemes.
constexpr const char* kAllowedProtocols = "http,https";
// Reserved for each answer when its request starts.
constexpr std::size_t kAnswerReserveBytes = 16 * 1024;
// waitAll sleeps in slices this long at most, so a timeout is noticed promptly.
constexpr double kPollSliceSeconds = 0.1;

std::once_flag curlInitialised;
bool curlReady = false;
const CurlLibrary* loadedCurl = nullptr;

// Only called once initialiseCurl() has answered true.
const CurlLibrary& curl() {
    return *loadedCurl;
}

bool initialiseCurl() {
    std::call_once(curlInitialised, [] {
        loadedCurl = CurlLibrary::get();
        if (!loadedCurl) return;
        curlReady = curl().global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!curlReady) {
            Log::error("WebClient: curl_global_init failed; web requests are unavailable");
            return;
        }
        if (!(curl().version_info(CURLVERSION_NOW)->features & CURL_VERSION_ASYNCHDNS)) {
            Log::warning(
                "WebClient: this libcurl resolves names synchronously; a slow DNS "
                "answer will stall frames");
        }
    });
    return curlReady;
}

long toMilliseconds(double seconds) {
    // A day is far past any sensible timeout and keeps the conversion in range.
    return std::lround(std::clamp(seconds * 1000.0, 1.0, 86'400'000.0));
}

bool hasControlCharacter(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

bool isMethod(const std::string& method) {
    return !method.empty() &&
           std::all_of(method.begin(), method.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool isHeaderLine(const std::string& line) {
    std::size_t colon = line.find(':');
    return colon != std::string::npos && colon > 0 && !hasControlCharacter(line);
}

}  // namespace

struct WebClient::Transfer {
    std::string method;
    std::shared_ptr<WebRequest> request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::size_t maxBodyBytes = 0;
    // Why the write callback stopped the transfer, when it did.
    std::string writeFailure;
    char curlError[CURL_ERROR_SIZE] = {};

    Transfer(std::string method, std::shared_ptr<WebRequest> request, std::size_t maxBodyBytes)
        : method(std::move(method)), request(std::move(request)), maxBodyBytes(maxBodyBytes) {}
    ~Transfer() {
        if (easy) curl().easy_cleanup(easy);
        curl().slist_free_all(headers);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    std::string describe() const { return method + " " + request->url(); }

    static size_t receive(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        size_t length = size * count;
        std::vector<std::uint8_t>& body = transfer->request->mutableBody();
        if (body.size() + length > transfer->maxBodyBytes) {
            transfer->writeFailure = bodyLimitText(transfer->maxBodyBytes);
            return 0;  // curl ends the transfer with CURLE_WRITE_ERROR
        }
        // No exception may unwind through curl's C frames.
        try {
            body.insert(body.end(), data, data + length);
        } catch (const std::exception&) {
            transfer->writeFailure = "out of memory for the response";
            return 0;
        }
        return length;
    }

    static std::string bodyLimitText(std::size_t limit) {
        return "body larger than the limit of " + std::to_string(limit) + " bytes";
    }

    template <typename Value>
    bool set(CURLoption option, Value value) {
        return curl().easy_setopt(easy, option, value) == CURLE_OK;
    }

    bool addHeader(const std::string& line) {
        curl_slist* grown = curl().slist_append(headers, line.c_str());
        if (grown) headers = grown;
        return grown != nullptr;
    }

    // Everything but the method and body: the same for every request.
    bool configureCommon(long connectTimeoutMs, long timeoutMs) {
        return set(CURLOPT_URL, request->url().c_str()) &&
               set(CURLOPT_WRITEFUNCTION, &Transfer::receive) && set(CURLOPT_WRITEDATA, this) &&
               set(CURLOPT_ERRORBUFFER, curlError) && set(CURLOPT_NOSIGNAL, 1L) &&
               set(CURLOPT_FOLLOWLOCATION, 1L) && set(CURLOPT_MAXREDIRS, kMaxRedirects) &&
               set(CURLOPT_PROTOCOLS_STR, kAllowedProtocols) &&
               set(CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols) &&
               set(CURLOPT_USERAGENT, kUserAgent) &&
               set(CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs) &&
               set(CURLOPT_TIMEOUT_MS, timeoutMs) &&
               set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes));
    }

    bool configureMethod(const std::string& body) {
        if (method == "GET") return set(CURLOPT_HTTPGET, 1L);
        if (method == "HEAD") return set(CURLOPT_NOBODY, 1L);
        if (method != "POST" && !set(CURLOPT_CUSTOMREQUEST, method.c_str())) return false;
        // A POST always sends its body, even an empty one; other verbs only when they have one.
        if (method != "POST" && body.empty()) return true;
        // The size goes first so that bodies holding NUL bytes are copied whole.
        return set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())) &&
               set(CURLOPT_COPYPOSTFIELDS, body.c_str());
    }

    bool configureHeaders(const std::vector<std::string>& lines, bool hasBody) {
        for (const std::string& line : lines) {
            if (!addHeader(line)) return false;
        }
        // Without this curl holds larger bodies back for a second waiting on "100 Continue".
        if (hasBody && !addHeader("Expect:")) return false;
        return !headers || set(CURLOPT_HTTPHEADER, headers);
    }

    // The request's error text once curl has finished with it, or "" for a success.
    std::string outcome(CURLcode result, long status) const {
        if (result == CURLE_OK) {
            return status >= 400 ? "HTTP " + std::to_string(status) : std::string();
        }
        if (!writeFailure.empty()) return writeFailure;
        if (result == CURLE_FILESIZE_EXCEEDED) return bodyLimitText(maxBodyBytes);
        return curlError[0] ? std::string(curlError) : std::string(curl().easy_strerror(result));
    }
};

namespace {

// Why a request cannot be started, or "" when it can.
std::string checkRequest(const std::string& method, const std::string& url, const std::string& body,
                         const std::vector<std::string>& headers, std::size_t maxBodyBytes) {
    if (!isMethod(method)) return "bad method \"" + method + "\"";
    if (url.empty()) return "empty address";
    if (hasControlCharacter(url)) return "address holds control characters";
    if (body.size() > maxBodyBytes) {
        return "request body of " + std::to_string(body.size()) + " bytes is over the limit of " +
               std::to_string(maxBodyBytes);
    }
    for (const std::string& line : headers) {
        if (!isHeaderLine(line)) return "bad header line \"" + line + "\"";
    }
    return {};
}

}  // namespace

WebClient::WebClient() = default;

bool WebClient::ok() {
    return connect();
}

// libcurl is loaded with the first request, not with the game (see CurlLibrary).
bool WebClient::connect() {
    if (multi_ || failed_) return multi_ != nullptr;
    if (initialiseCurl()) multi_ = curl().multi_init();
    if (!multi_) Log::error("WebClient: curl_multi_init failed; web requests are unavailable");
    failed_ = multi_ == nullptr;
    return !failed_;
}

WebClient::~WebClient() {
    for (const std::unique_ptr<Transfer>& transfer : transfers_) {
        curl().multi_remove_handle(multi_, transfer->easy);
        transfer->request->finish(0, "cancelled");
    }
    transfers_.clear();
    if (multi_) curl().multi_cleanup(multi_);
}

std::shared_ptr<WebRequest> WebClient::get(const std::string& url) {
    return send("GET", url);
}

std::shared_ptr<WebRequest> WebClient::post(const std::string& url, const std::string& body,
                                            const std::string& contentType) {
    return send("POST", url, body, {"Content-Type: " + contentType});
}

std::shared_ptr<WebRequest> WebClient::send(const std::string& method, const std::string& url,
                                            const std::string& body,
                                            const std::vector<std::string>& headers) {
    auto request = std::make_shared<WebRequest>(url);
    auto refuse = [&](const std::string& why) {
        Log::error("WebClient: " + method + " " + url + " not started: " + why);
        request->finish(0, why);
        return request;
    };
    if (!connect()) return refuse("web client unavailable");
    if (std::string problem = checkRequest(method, url, body, headers, maxBodyBytes_);
        !problem.empty()) {
        return refuse(problem);
    }

    auto transfer = std::make_unique<Transfer>(method, request, maxBodyBytes_);
    // Room for a usual answer up front, so taking it in later allocates nothing of ours.
    request->mutableBody().reserve(std::min(kAnswerReserveBytes, maxBodyBytes_));
    transfer->easy = curl().easy_init();
    if (!transfer->easy) return refuse("curl_easy_init failed");
    bool hasBody = !body.empty() || method == "POST";
    if (!transfer->configureCommon(toMilliseconds(connectTimeoutSeconds_),
                                   toMilliseconds(timeoutSeconds_)) ||
        !transfer->configureMethod(body) || !transfer->configureHeaders(headers, hasBody)) {
        return refuse("curl rejected an option");
    }
    if (curl().multi_add_handle(multi_, transfer->easy) != CURLM_OK) {
        return refuse("curl_multi_add_handle failed");
    }
    transfers_.push_back(std::move(transfer));
    return request;
}

void WebClient::advance() {
    if (!multi_ || transfers_.empty()) return;
    int running = 0;
    if (CURLMcode code = curl().multi_perform(multi_, &running); code != CURLM_OK) {
        Log::error(std::string("WebClient: curl_multi_perform: ") + curl().multi_strerror(code));
    }
    int queued = 0;
    while (CURLMsg* message = curl().multi_info_read(multi_, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        // The message dies with the handle's removal, so take what is needed first.
        CURL* easy = message->easy_handle;
        CURLcode result = message->data.result;
        auto found = std::find_if(transfers_.begin(), transfers_.end(),
                                  [easy](const auto& transfer) { return transfer->easy == easy; });
        if (found == transfers_.end()) continue;
        std::unique_ptr<Transfer> transfer = std::move(*found);
        transfers_.erase(found);
        finish(*transfer, result);
    }
    updateProgress();
}

void WebClient::finish(Transfer& transfer, int curlResult) {
    curl().multi_remove_handle(multi_, transfer.easy);
    long status = 0;
    curl().easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    std::string error = transfer.outcome(static_cast<CURLcode>(curlResult), status);
    if (!error.empty()) Log::warning("WebClient: " + transfer.describe() + " failed: " + error);
    transfer.request->finish(status, std::move(error));
}

void WebClient::updateProgress() {
    for (const std::unique_ptr<Transfer>& transfer : transfers_) {
        curl_off_t length = -1;
        curl().easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length <= 0) continue;  // unknown until the headers are in, or never (chunked)
        double received = static_cast<double>(transfer->request->bytes().size());
        transfer->request->setProgress(
            static_cast<float>(std::min(1.0, received / static_cast<double>(length))));
    }
}

bool WebClient::waitAll(double timeoutSeconds) {
    using Clock = std::chrono::steady_clock;
    if (!(timeoutSeconds > 0.0)) timeoutSeconds = 0.0;
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (true) {
        advance();
        if (transfers_.empty()) return true;
        std::chrono::duration<double> left = deadline - Clock::now();
        if (left.count() <= 0.0 || !multi_) return false;
        double slice = std::min(left.count(), kPollSliceSeconds);
        const int sliceMs = std::max(1, static_cast<int>(slice * 1000.0));
        curl().multi_poll(multi_, nullptr, 0, sliceMs, nullptr);
    }
}

void WebClient::setConnectTimeout(double seconds) {
    if (!(seconds > 0.0)) {
        Log::warning("WebClient: ignoring connect timeout of " + std::to_string(seconds) + " s");
        return;
    }
    connectTimeoutSeconds_ = seconds;
}

void WebClient::setTimeout(double seconds) {
    if (!(seconds > 0.0)) {
        Log::warning("WebClient: ignoring timeout of " + std::to_string(seconds) + " s");
        return;
    }
    timeoutSeconds_ = seconds;
}

}  // namespace engine
