// A few hiredis connections to one Redis, shared by the threads of the service. Commands go
// out as a pipeline, one round trip for a whole batch. A connection that breaks is dropped
// and the pipeline is sent once more on a fresh one, so a restarted Redis costs one retry,
// not an error; when Redis stays away the call answers nothing and logs one line.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/redis_url.h"

struct redisContext;
struct redisReply;

namespace tonkerel::server {

struct RedisReplyFree {
    void operator()(redisReply* reply) const;
};
using RedisReply = std::unique_ptr<redisReply, RedisReplyFree>;

// One command's words; with `script` set, the words follow "EVALSHA <sha of that script>".
struct RedisCommand {
    std::vector<std::string> words;
    int script = -1;
};

class RedisConnectionPool {
public:
    // `scripts` are Lua sources loaded on every connection, called by their index.
    RedisConnectionPool(const std::string& url, std::vector<std::string> scripts,
                        size_t maxConnections = 8);
    ~RedisConnectionPool();
    RedisConnectionPool(const RedisConnectionPool&) = delete;
    RedisConnectionPool& operator=(const RedisConnectionPool&) = delete;

    // The replies in the order of the commands (error replies included), or nothing when
    // Redis could not be reached; `what` names the call in the log line.
    std::optional<std::vector<RedisReply>> run(const std::vector<RedisCommand>& commands,
                                               const char* what);
    std::optional<RedisReply> run(const RedisCommand& command, const char* what);
    // The client name each connection carries, so an operator (or a test) can find them.
    const std::string& clientName() const { return clientName_; }

    // Reading replies: an error reply logs its message under `what`.
    static bool isError(const redisReply* reply, const char* what);
    static bool isNil(const redisReply* reply);
    static std::optional<int64_t> integer(const redisReply* reply);
    static std::string text(const redisReply* reply);
    static size_t elementCount(const redisReply* reply);
    static const redisReply* element(const redisReply* reply, size_t index);

private:
    enum class Outcome { Done, Broken, ScriptsLost };

    redisContext* acquire(std::string& failure);
    void release(redisContext* context, bool healthy);
    void dropIdle();
    redisContext* connect(std::string& failure);
    bool loadScripts(redisContext* context, std::string& failure);
    Outcome exchange(redisContext* context, const std::vector<RedisCommand>& commands,
                     std::vector<RedisReply>& replies);
    Outcome resendLostScripts(redisContext* context, const std::vector<RedisCommand>& commands,
                              std::vector<RedisReply>& replies, std::string& failure);

    std::optional<RedisUrl> url_;
    std::string description_;
    std::string clientName_;
    std::vector<std::string> scripts_;
    std::vector<std::string> shas_;
    size_t maxConnections_;

    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<redisContext*> idle_;
    size_t open_ = 0;
};

}  // namespace tonkerel::server
