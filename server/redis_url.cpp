#include "server/redis_url.h"

#include <charconv>

namespace tonkerel::server {

namespace {

constexpr std::string_view kTcpScheme = "redis://";
constexpr std::string_view kSocketScheme = "unix:";

// A whole decimal number in [low, high], or nothing.
std::optional<int> number(std::string_view text, int low, int high) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return {};
    if (value < low || value > high) return {};
    return value;
}

std::optional<RedisUrl> parseSocket(std::string_view rest) {
    RedisUrl url;
    size_t query = rest.find('?');
    if (query != std::string_view::npos) {
        std::string_view option = rest.substr(query + 1);
        if (!option.starts_with("db=")) return {};
        auto database = number(option.substr(3), 0, 65535);
        if (!database) return {};
        url.database = *database;
        rest = rest.substr(0, query);
    }
    if (rest.size() < 2 || rest[0] != '/') return {};
    url.socketPath = std::string(rest);
    return url;
}

std::optional<RedisUrl> parseTcp(std::string_view rest) {
    RedisUrl url;
    size_t slash = rest.find('/');
    if (slash != std::string_view::npos) {
        std::string_view path = rest.substr(slash + 1);
        if (!path.empty()) {
            auto database = number(path, 0, 65535);
            if (!database) return {};
            url.database = *database;
        }
        rest = rest.substr(0, slash);
    }
    // An IPv6 address comes in brackets so that its colons don't read as the port.
    std::string_view host = rest;
    std::optional<std::string_view> port;
    if (rest.starts_with('[')) {
        size_t close = rest.find(']');
        if (close == std::string_view::npos) return {};
        host = rest.substr(1, close - 1);
        std::string_view after = rest.substr(close + 1);
        if (!after.empty() && after[0] != ':') return {};
        if (!after.empty()) port = after.substr(1);
    } else if (size_t colon = rest.find(':'); colon != std::string_view::npos) {
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
    }
    if (port) {
        auto value = number(*port, 1, 65535);
        if (!value) return {};
        url.port = *value;
    }
    if (host.empty() || host.find_first_of("@/ ") != std::string_view::npos) return {};
    url.host = std::string(host);
    return url;
}

}  // namespace

std::optional<RedisUrl> RedisUrl::parse(std::string_view text) {
    if (text.starts_with(kTcpScheme)) return parseTcp(text.substr(kTcpScheme.size()));
    if (text.starts_with(kSocketScheme)) return parseSocket(text.substr(kSocketScheme.size()));
    return {};
}

std::string RedisUrl::describe() const {
    std::string where = isSocket() ? "unix:" + socketPath : host + ":" + std::to_string(port);
    return database ? where + " db " + std::to_string(database) : where;
}

}  // namespace tonkerel::server
