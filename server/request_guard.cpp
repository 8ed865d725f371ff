#include "server/request_guard.h"

#include <cctype>
#include <charconv>
#include <string>

#include "protocol/request_signature.h"
#include "protocol/wire.h"

namespace tonkerel::server {

namespace {

ApiError refused(std::string reason) {
    return {401, std::move(reason), 0};
}

bool isNonceText(std::string_view nonce) {
    if (nonce.size() < 16 || nonce.size() > protocol::kMaxNonceLength) return false;
    for (char c : nonce)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}

}  // namespace

RequestGuard::RequestGuard(const ServerSettings& settings, EphemeralState& ephemeral)
    : settings_(settings), ephemeral_(ephemeral) {}

std::optional<ApiError> RequestGuard::check(const HttpRequest& request, int64_t nowUnix) {
    const std::string_view key = request.header(protocol::kHeaderKey);
    const std::string_view timestamp = request.header(protocol::kHeaderTimestamp);
    const std::string_view nonce = request.header(protocol::kHeaderNonce);
    const std::string_view signature = request.header(protocol::kHeaderSignature);
    if (key.empty() || timestamp.empty() || nonce.empty() || signature.empty())
        return refused("unsigned request: key, timestamp, nonce and signature headers required");
    auto secret = settings_.secretOf(key);
    if (!secret) return refused("unknown API key");
    int64_t sentAt = 0;
    auto [end, ec] = std::from_chars(timestamp.data(), timestamp.data() + timestamp.size(), sentAt);
    if (ec != std::errc() || end != timestamp.data() + timestamp.size())
        return refused("malformed timestamp");
    if (sentAt < nowUnix - protocol::kTimestampWindowSeconds ||
        sentAt > nowUnix + protocol::kTimestampWindowSeconds)
        return refused("timestamp more than 5 minutes off the server's clock");
    if (!isNonceText(nonce)) return refused("malformed nonce");
    if (!protocol::RequestSignature::verify(*secret, request.method, request.path(), timestamp,
                                            nonce, request.body, signature))
        return refused("bad signature");
    // Only a correctly signed nonce is remembered, so forged requests cannot burn real nonces.
    // It is kept until its timestamp leaves the window: a replay after that is refused by the
    // clock, so the table holds at most the window's requests.
    const int64_t keepFor = sentAt + protocol::kTimestampWindowSeconds - nowUnix + 1;
    if (!ephemeral_.rememberNonce(std::string(key) + ":" + std::string(nonce), int(keepFor)))
        return refused("nonce already used");
    return std::nullopt;
}

}  // namespace tonkerel::server
