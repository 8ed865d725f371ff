// The PostgreSQL cluster and Redis that tests/server/services.sh starts for a test run (the
// CTest fixture server_services), found through TONKEREL_TEST_SERVICES. A test that needs
// them and does not find them fails, naming the fixture; it never skips.
#pragma once

#include <string>

namespace testsupport {

class TestServices {
public:
    // A new, empty database on the test cluster, made for the caller and dropped when the
    // test program ends; its URL, or empty after a test failure that says why.
    static std::string freshPostgresDatabase();
    // The test Redis's URL, or empty after a test failure that says why. Redis is shared by
    // every test of the run: keep keys under a prefix of your own.
    static std::string redisUrl();
};

}  // namespace testsupport
