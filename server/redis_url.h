// Where a Redis server listens, read from the service's settings: "redis://host[:port][/db]"
// over TCP or "unix:/path/to/socket[?db=N]" over a local socket.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tonkerel::server {

class RedisUrl {
public:
    // Nothing when the text is not a Redis address of these forms.
    static std::optional<RedisUrl> parse(std::string_view text);

    bool isSocket() const { return !socketPath.empty(); }
    // For log lines.
    std::string describe() const;

    std::string host;
    int port = 6379;
    std::string socketPath;
    int database = 0;
};

}  // namespace tonkerel::server
