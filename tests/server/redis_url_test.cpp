#include "server/redis_url.h"

#include <gtest/gtest.h>

namespace tonkerel::server {
namespace {

TEST(RedisUrlTest, ReadsTheAddressesTheSettingsMayGive) {
    struct Case {
        const char* text;
        const char* host;
        int port;
        const char* socket;
        int database;
    };
    const Case cases[] = {
        {"redis://127.0.0.1:6380", "127.0.0.1", 6380, "", 0},
        {"redis://cache.internal", "cache.internal", 6379, "", 0},
        {"redis://cache:7000/3", "cache", 7000, "", 3},
        {"redis://cache/2", "cache", 6379, "", 2},
        {"redis://[::1]:6381/1", "::1", 6381, "", 1},
        {"unix:/run/redis/redis.sock", "", 6379, "/run/redis/redis.sock", 0},
        {"unix:/tmp/r.sock?db=4", "", 6379, "/tmp/r.sock", 4},
    };
    for (const Case& c : cases) {
        auto url = RedisUrl::parse(c.text);
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(url->host, c.host) << c.text;
        EXPECT_EQ(url->port, c.port) << c.text;
        EXPECT_EQ(url->socketPath, c.socket) << c.text;
        EXPECT_EQ(url->database, c.database) << c.text;
        EXPECT_EQ(url->isSocket(), *c.socket != 0) << c.text;
    }
}

TEST(RedisUrlTest, RefusesWhatIsNotARedisAddress) {
    for (const char* text :
         {"", "http://cache:6379", "redis://", "redis://:6379", "redis://cache:", "redis://cache:0",
          "redis://cache:70000", "redis://cache:6379/x", "redis://cache:63a9", "redis://user@cache",
          "redis://[::1", "unix:", "unix:relative.sock", "unix:/tmp/r.sock?db=x",
          "unix:/tmp/r.sock?timeout=1"})
        EXPECT_FALSE(RedisUrl::parse(text)) << text;
}

}  // namespace
}  // namespace tonkerel::server
