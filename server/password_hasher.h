// Account passwords, stored only as argon2id hashes (libsodium's encoded form, which carries
// its own salt and parameters, so raising the cost later leaves old hashes verifiable).
// The cost: 2 passes over 19 MiB, one lane, the figure commonly recommended for logins that
// must stay fast on a small server.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tonkerel::server {

class PasswordHasher {
public:
    static constexpr unsigned long long kOpsLimit = 2;
    static constexpr size_t kMemLimitBytes = 19 * 1024 * 1024;

    // nullopt when the hash cannot be made (out of memory).
    static std::optional<std::string> hash(std::string_view password);
    static bool verify(const std::string& hash, std::string_view password);
};

}  // namespace tonkerel::server
