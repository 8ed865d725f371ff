/*
 * Sends batches of commands to Redis for many threads and reads back one reply per command. run
 * borrows a context through acquire, which has connect open and prepare one when none is idle;
 * exchange sends the batch and collects the replies, and release keeps the context or frees it.
 * The mutex guards the idle list, the open count and the script shas, but is not held while
 * waiting for the network, so a context belongs to one thread between acquire and release. connect
 * loads the scripts before any EVALSHA goes out, and resendLostScripts does so again when Redis
 * has lost them.
 */
#include "server/redis_connection_pool.h"

#include <hiredis/hiredis.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "engine/core/log.h"

namespace tonkerel::server {

namespace {

constexpr timeval kConnectTimeout{1, 0};
// A command that takes longer than this counts as a broken connection.
constexpr timeval kCommandTimeout{2, 0};

// One name per pool, shared by its connections: the second pool of process 4242 is called
// tonkerel-4242-2. The counter is atomic so that pools built on different threads get different
// numbers.
std::string nextClientName() {
    static std::atomic<int> pools{0};
    return "tonkerel-" + std::to_string(getpid()) + "-" + std::to_string(++pools);
}

// Only queues the command in the context's output buffer. The lengths let a word hold zero bytes
// or line breaks; hiredis formats the words during the call, so the pointers need not outlive it.
void append(redisContext* context, const std::vector<std::string>& words) {
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const std::string& word : words) {
        argv.push_back(word.data());
        lengths.push_back(word.size());
    }
    redisAppendCommandArgv(context, int(argv.size()), argv.data(), lengths.data());
}

// The first call after a batch of appends also writes the queued commands out. An error reply
// still counts as a reply; nothing comes back only when the connection failed.
std::optional<RedisReply> nextReply(redisContext* context) {
    void* reply = nullptr;
    if (redisGetReply(context, &reply) != REDIS_OK || !reply) return {};
    return RedisReply(static_cast<redisReply*>(reply));
}

bool isScriptMissing(const redisReply* reply) {
    return reply->type == REDIS_REPLY_ERROR && std::strncmp(reply->str, "NOSCRIPT", 8) == 0;
}

}  // namespace

void RedisReplyFree::operator()(redisReply* reply) const {
    freeReplyObject(reply);
}

// Opens no connection, so a bad address is logged here and then fails each run. The limit is at
// least 1, since with 0 acquire would wait forever.
RedisConnectionPool::RedisConnectionPool(const std::string& url, std::vector<std::string> scripts,
                                         size_t maxConnections)
    : url_(RedisUrl::parse(url)),
      clientName_(nextClientName()),
      scripts_(std::move(scripts)),
      maxConnections_(std::max<size_t>(maxConnections, 1)) {
    description_ = url_ ? url_->describe() : url;
    if (!url_) engine::Log::error("redis: not a Redis address: " + url);
}

// Frees idle contexts only, so every run must have ended before the pool goes.
RedisConnectionPool::~RedisConnectionPool() {
    for (redisContext* context : idle_)
        redisFree(context);
}

redisContext* RedisConnectionPool::connect(std::string& failure) {
    if (!url_) {
        failure = "no valid address";
        return nullptr;
    }
    redisContext* context =
        url_->isSocket() ? redisConnectUnixWithTimeout(url_->socketPath.c_str(), kConnectTimeout)
                         : redisConnectWithTimeout(url_->host.c_str(), url_->port, kConnectTimeout);
    if (!context || context->err) {
        failure = context ? context->errstr : "out of memory";
        if (context) redisFree(context);
        return nullptr;
    }
    redisSetTimeout(context, kCommandTimeout);
    std::vector<RedisCommand> setup{{{"CLIENT", "SETNAME", clientName_}}};
    // A new connection starts in database 0, so only another number needs a SELECT.
    if (url_->database) setup.push_back({{"SELECT", std::to_string(url_->database)}});
    std::vector<RedisReply> replies;
    if (exchange(context, setup, replies) != Outcome::Done) {
        failure = context->err ? context->errstr : "setup refused";
        redisFree(context);
        return nullptr;
    }
    // Done only means that every command got a reply; a refused command arrives as an error reply
    // and is caught here.
    for (const RedisReply& reply : replies) {
        if (reply->type == REDIS_REPLY_ERROR) {
            failure = reply->str;
            redisFree(context);
            return nullptr;
        }
    }
    if (!loadScripts(context, failure)) {
        redisFree(context);
        return nullptr;
    }
    return context;
}

// Collects the shas in the order of scripts_, so that RedisCommand::script indexes both lists.
// Takes the mutex itself, so the caller must not hold it; shas_ is replaced only after every reply
// proved to be a sha.
bool RedisConnectionPool::loadScripts(redisContext* context, std::string& failure) {
    std::vector<RedisCommand> loads;
    for (const std::string& script : scripts_)
        loads.push_back({{"SCRIPT", "LOAD", script}});
    std::vector<RedisReply> replies;
    if (exchange(context, loads, replies) != Outcome::Done) {
        failure = context->err ? context->errstr : "scripts not loaded";
        return false;
    }
    std::vector<std::string> shas;
    for (const RedisReply& reply : replies) {
        if (reply->type != REDIS_REPLY_STRING) {
            failure = reply->type == REDIS_REPLY_ERROR ? reply->str : "scripts not loaded";
            return false;
        }
        shas.emplace_back(reply->str, reply->len);
    }
    std::lock_guard lock(mutex_);
    shas_ = std::move(shas);
    return true;
}

redisContext* RedisConnectionPool::acquire(std::string& failure) {
    {
        std::unique_lock lock(mutex_);
        // With a limit of 8, a thread that finds 8 open and none idle sleeps here until release or
        // dropIdle makes room.
        returned_.wait(lock, [&] { return !idle_.empty() || open_ < maxConnections_; });
        if (!idle_.empty()) {
            redisContext* context = idle_.back();
            idle_.pop_back();
            return context;
        }
        // Takes the place before connecting, because the lock is dropped during the connect and
        // other threads could otherwise open past the limit. A failed connect gives the place back
        // through release.
        ++open_;
    }
    redisContext* context = connect(failure);
    if (!context) release(nullptr, false);
    return context;
}

void RedisConnectionPool::release(redisContext* context, bool healthy) {
    {
        std::lock_guard lock(mutex_);
        if (healthy) {
            idle_.push_back(context);
        } else {
            if (context) redisFree(context);
            --open_;
        }
    }
    returned_.notify_one();
}

void RedisConnectionPool::dropIdle() {
    {
        std::lock_guard lock(mutex_);
        for (redisContext* context : idle_)
            redisFree(context);
        // With 5 open and 3 of them idle, 2 remain: those in use are released by the threads that
        // hold them.
        open_ -= idle_.size();
        idle_.clear();
    }
    returned_.notify_all();
}

RedisConnectionPool::Outcome RedisConnectionPool::exchange(
    redisContext* context, const std::vector<RedisCommand>& commands,
    std::vector<RedisReply>& replies) {
    // A copy, so that the lock is not held while waiting for Redis.
    std::vector<std::string> shas;
    {
        std::lock_guard lock(mutex_);
        shas = shas_;
    }
    replies.clear();
    for (const RedisCommand& command : commands) {
        if (command.script < 0) {
            append(context, command.words);
            continue;
        }
        // The command's own words begin with the number of keys, which EVALSHA expects right after
        // the sha.
        std::vector<std::string> words{"EVALSHA", shas.at(size_t(command.script))};
        words.insert(words.end(), command.words.begin(), command.words.end());
        append(context, words);
    }
    bool scriptsLost = false;
    // Reads on after a missing script: a reply left unread would be taken for the answer to a
    // later command on this connection.
    for (size_t i = 0; i < commands.size(); ++i) {
        std::optional<RedisReply> reply = nextReply(context);
        if (!reply) return Outcome::Broken;
        scriptsLost = scriptsLost || isScriptMissing(reply->get());
        replies.push_back(std::move(*reply));
    }
    return scriptsLost ? Outcome::ScriptsLost : Outcome::Done;
}

// Someone flushed the scripts: load them again and send once more the calls that found them
// missing, and only those, since the others ran.
RedisConnectionPool::Outcome RedisConnectionPool::resendLostScripts(
    redisContext* context, const std::vector<RedisCommand>& commands,
    std::vector<RedisReply>& replies, std::string& failure) {
    // When the loading failed but the connection still works, ScriptsLost lets run hand out the
    // replies it has.
    if (!loadScripts(context, failure))
        return context->err ? Outcome::Broken : Outcome::ScriptsLost;
    // lost[k] is the place of again[k] in the batch: if calls 1 and 3 missed their script,
    // answers[0] goes to replies[1] and answers[1] to replies[3].
    std::vector<size_t> lost;
    std::vector<RedisCommand> again;
    for (size_t i = 0; i < replies.size(); ++i) {
        if (!isScriptMissing(replies[i].get())) continue;
        lost.push_back(i);
        again.push_back(commands[i]);
    }
    std::vector<RedisReply> answers;
    Outcome outcome = exchange(context, again, answers);
    if (outcome == Outcome::Broken) return outcome;
    for (size_t i = 0; i < lost.size(); ++i)
        replies[lost[i]] = std::move(answers[i]);
    return outcome;
}

std::optional<std::vector<RedisReply>> RedisConnectionPool::run(
    const std::vector<RedisCommand>& commands, const char* what) {
    std::string failure;
    for (int attempt = 0; attempt < 2; ++attempt) {
        redisContext* context = acquire(failure);
        // A failed connect ends the call at once; only a connection that broke in use leads to the
        // second attempt.
        if (!context) break;
        std::vector<RedisReply> replies;
        Outcome outcome = exchange(context, commands, replies);
        if (outcome == Outcome::ScriptsLost)
            outcome = resendLostScripts(context, commands, replies, failure);
        // Calls still without their script answer that error themselves; the rest ran.
        if (outcome != Outcome::Broken) {
            release(context, true);
            return replies;
        }
        // Copied before release frees the context that holds the text.
        failure = context->errstr;
        // A Redis that went away broke the idle connections too: the retry starts afresh.
        dropIdle();
        release(context, false);
    }
    engine::Log::error(std::string("redis ") + description_ + ": " + what + " failed: " + failure);
    return {};
}

std::optional<RedisReply> RedisConnectionPool::run(const RedisCommand& command, const char* what) {
    auto replies = run(std::vector<RedisCommand>{command}, what);
    if (!replies) return {};
    return std::move(replies->front());
}

bool RedisConnectionPool::isError(const redisReply* reply, const char* what) {
    if (reply->type != REDIS_REPLY_ERROR) return false;
    engine::Log::error(std::string("redis: ") + what + ": " + reply->str);
    return true;
}

bool RedisConnectionPool::isNil(const redisReply* reply) {
    return reply->type == REDIS_REPLY_NIL;
}

std::optional<int64_t> RedisConnectionPool::integer(const redisReply* reply) {
    if (reply->type != REDIS_REPLY_INTEGER) return {};
    return int64_t(reply->integer);
}

// Empty for any other type, nil and errors included, so a caller that must tell those apart checks
// isNil or isError first.
std::string RedisConnectionPool::text(const redisReply* reply) {
    if (reply->type != REDIS_REPLY_STRING && reply->type != REDIS_REPLY_STATUS) return {};
    return std::string(reply->str, reply->len);
}

size_t RedisConnectionPool::elementCount(const redisReply* reply) {
    return reply->type == REDIS_REPLY_ARRAY ? reply->elements : 0;
}

// No bounds check, so the caller looks at elementCount first. The element belongs to its parent
// reply and is freed with it.
const redisReply* RedisConnectionPool::element(const redisReply* reply, size_t index) {
    return reply->element[index];
}

}  // namespace tonkerel::server
