#include "backend/server_key_chooser.h"

#include <gtest/gtest.h>

#include "backend/backend_manager.h"
#include "backend/service_client.h"
#include "engine/core/log.h"
#include "progress/progress_store.h"
#include "tests/backend/backend_fixture.h"

namespace {

using testsupport::BackendFixture;
using tonkerel::ServerKeyChooser;

TEST(ServerKeyChooserTest, FoldsTheIdentifierByUtf16CodeUnitsAndTakesTheRemainder) {
    struct Case {
        const char* identifier;
        int fold;
        int pair;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"ab", 540, 0},
        {"a", 49, 1},
        // ')' is 41: a negative fold keeps its sign in the remainder, then loses it.
        {")", -7, 1},
        {"12", 12, 0},
        // One code unit for U+00E9, not its two UTF-8 bytes.
        {"\xC3\xA9", 233 - 48, 2},
        // U+1D11E is the surrogate pair D834 DD1E.
        {"\xF0\x9D\x84\x9E", (0xD834 - 48) * 10 + 0xDD1E - 48,
         ((0xD834 - 48) * 10 + 0xDD1E - 48) % 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ServerKeyChooser::foldIdentifier(c.identifier), c.fold) << c.identifier;
        EXPECT_EQ(ServerKeyChooser::pairIndex(ServerKeyChooser::foldIdentifier(c.identifier), 3),
                  c.pair)
            << c.identifier;
    }
    // Long identifiers wrap as 32-bit arithmetic does: 4294967296 is 0 again.
    EXPECT_EQ(ServerKeyChooser::foldIdentifier("4294967296"), 0);
    EXPECT_EQ(ServerKeyChooser::pairIndex(-2147483647 - 1, 3), 2);
}

TEST(ServerKeyChooserTest, KeepsThePairOfTheFirstRunAndSignsWithIt) {
    BackendFixture fixture;
    const auto keys = BackendFixture::shippedSettings().keys;
    ASSERT_EQ(keys.size(), 3u);
    tonkerel::ProgressStore store(fixture.test.engine());
    {
        engine::LogCapture log;
        tonkerel::BackendManager& manager = fixture.start("http://127.0.0.1:9", "a");
        EXPECT_TRUE(log.contains("Player id number from string : 49"));
        EXPECT_EQ(store.getString(ServerKeyChooser::kKeyPreference), keys[1].key);
        EXPECT_EQ(store.getString(ServerKeyChooser::kSecretPreference), keys[1].secret);
        EXPECT_EQ(manager.client().apiKey(), keys[1].key);
    }
    // The next run's identifier would fold to pair 0; the kept pair wins.
    engine::LogCapture log;
    tonkerel::BackendManager& again = fixture.start("http://127.0.0.1:9", "ab");
    EXPECT_FALSE(log.contains("Player id number from string"));
    EXPECT_EQ(again.client().apiKey(), keys[1].key);

    // A kept key the tables no longer hold would be refused for ever: the pair is chosen again.
    store.setString(ServerKeyChooser::kKeyPreference, "retiredKey01");
    tonkerel::BackendManager& changed = fixture.start("http://127.0.0.1:9", "ab");
    EXPECT_EQ(changed.client().apiKey(), keys[0].key);
    EXPECT_EQ(store.getString(ServerKeyChooser::kKeyPreference), keys[0].key);
}

}  // namespace
