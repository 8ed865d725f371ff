/*
 * Checks where the game's connection settings come from and which values are let in. The shipped
 * content file gives the address, the signing keys and the device password, and the "backend"
 * object of the player's settings file is laid over them field by field. A refused field keeps its
 * shipped value and does not spoil the others. The shipped values are also compared with the
 * server's own default file, because a login works only when both sides agree. The last test
 * covers the stored identifier that stands for the device.
 */
#include "backend/backend_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/game_settings.h"
#include "backend/device_identifier.h"
#include "engine/core/log.h"
#include "engine/platform/resources.h"
#include "tests/backend/backend_fixture.h"

namespace {

using tonkerel::BackendSettings;

// The game must sign with keys the server it ships with knows, and log in with the password
// its accounts were made with.
TEST(BackendSettingsTest, ShippedDefaultsMatchTheServersDefaults) {
    // Reads the server's file from the source tree, next to the content folder, so a change to
    // either side's defaults alone makes this test fail.
    std::ifstream file(std::string(TONKEREL_SOURCE_CONTENT_DIR) +
                       "/../server/default_settings.json");
    std::stringstream text;
    text << file.rdbuf();
    const nlohmann::json server = nlohmann::json::parse(text.str());
    const BackendSettings shipped = testsupport::BackendFixture::shippedSettings();

    EXPECT_EQ(shipped.url, "http://127.0.0.1:8640");
    EXPECT_EQ(shipped.devicePassword, server["device_password"].get<std::string>());
    // The sizes must match before the loop, which uses one index for both lists. Pairs are
    // compared by position, so the same keys in another order would fail.
    ASSERT_EQ(shipped.keys.size(), server["api_keys"].size());
    for (std::size_t i = 0; i < shipped.keys.size(); ++i) {
        EXPECT_EQ(shipped.keys[i].key, server["api_keys"][i]["key"].get<std::string>());
        EXPECT_EQ(shipped.keys[i].secret, server["api_keys"][i]["secret"].get<std::string>());
    }
    EXPECT_TRUE(shipped.usable());
}

TEST(BackendSettingsTest, OverridesTakeGoodValuesAndKeepTheRest) {
    const BackendSettings shipped = testsupport::BackendFixture::shippedSettings();
    BackendSettings settings = shipped;
    settings.apply(nlohmann::json::parse(R"({"url": "https://play.example.org:8443/",
        "keys": [{"key": "abc123", "secret": "s3cret"}], "device_password": "999"})"),
                   "settings.backend");
    // The address was given with a slash at its end and is kept without it.
    EXPECT_EQ(settings.url, "https://play.example.org:8443");
    EXPECT_EQ(settings.keys, (std::vector<tonkerel::BackendKeyPair>{{"abc123", "s3cret"}}));
    EXPECT_EQ(settings.devicePassword, "999");

    engine::LogCapture log;
    BackendSettings bad = shipped;
    // Each field is wrong in its own way: the address has a path, the key has a space in it, and
    // the password is a number where a text is needed.
    bad.apply(nlohmann::json::parse(
                  R"({"url": "http://host/path", "keys": [{"key": "a b", "secret": "x"}],
        "device_password": 486})"),
              "settings.backend");
    EXPECT_EQ(bad.url, shipped.url);
    EXPECT_EQ(bad.keys, shipped.keys) << "a key goes in a header: letters and digits only";
    EXPECT_EQ(bad.devicePassword, shipped.devicePassword);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "settings.backend.url"));

    BackendSettings off = shipped;
    // An empty address is a valid choice, unlike the malformed one above. It replaces the shipped
    // address, and usable() then turns false.
    off.apply(nlohmann::json::parse(R"({"url": ""})"), "settings.backend");
    EXPECT_FALSE(off.usable()) << "an empty address plays offline";

    for (const char* url : {"http://127.0.0.1:8640", "https://a-b.example", "http://[::1]:80"})
        EXPECT_TRUE(BackendSettings::isServiceUrl(url)) << url;
    // Ports must lie between 1 and 65535, so 0 and 70000 are refused, and so is 80x for the letter
    // after the digits. The others fail on the scheme, a missing host, a space or a path.
    for (const char* url :
         {"ftp://host", "http://", "http://host:0", "http://host:70000", "http://ho st",
          "http://host/v1", "file:///etc/passwd", "http://host:80x"})
        EXPECT_FALSE(BackendSettings::isServiceUrl(url)) << url;
}

// The player's settings file carries only what the player wrote under "backend"; the rest
// comes from the shipped content file.
TEST(BackendSettingsTest, TheSettingsFileOverridesTheShippedValuesOnlyWhereItSaysSo) {
    const engine::Resources content({TONKEREL_SOURCE_CONTENT_DIR});
    const tonkerel::GameSettings plain = tonkerel::GameSettings::parse("{}");
    EXPECT_FALSE(plain.choosesBackend());
    EXPECT_EQ(plain.toJson().find("backend"), std::string::npos)
        << "a written default file leaves it out";
    EXPECT_EQ(plain.backendSettings(content).keys,
              testsupport::BackendFixture::shippedSettings().keys);

    const tonkerel::GameSettings chosen = tonkerel::GameSettings::parse(
        R"({"backend": {"url": "http://10.0.0.5:9000", "device_password": "123"}})");
    EXPECT_TRUE(chosen.choosesBackend());
    const BackendSettings settings = chosen.backendSettings(content);
    EXPECT_EQ(settings.url, "http://10.0.0.5:9000");
    EXPECT_EQ(settings.devicePassword, "123");
    EXPECT_EQ(settings.keys, testsupport::BackendFixture::shippedSettings().keys);
    // Writing the settings out and reading them back must give the same overrides, or saving the
    // file would lose the player's choice.
    EXPECT_EQ(tonkerel::GameSettings::parse(chosen.toJson()).backend, chosen.backend);

    engine::LogCapture log;
    // A text in place of the object counts as no choice at all, so the shipped values stay in
    // force.
    EXPECT_FALSE(tonkerel::GameSettings::parse(R"({"backend": "http://x"})").choosesBackend());
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "\"backend\" must be an object"));
}

TEST(DeviceIdentifierTest, MadeOnceKeptAndRemadeWhenDamaged) {
    testsupport::TestEngine test;
    const std::string first = tonkerel::DeviceIdentifier::get();
    EXPECT_TRUE(tonkerel::DeviceIdentifier::isWellFormed(first)) << first;
    EXPECT_EQ(tonkerel::DeviceIdentifier::get(), first);
    test.writeData(tonkerel::DeviceIdentifier::kFileName, "not an identifier");
    const std::string remade = tonkerel::DeviceIdentifier::get();
    // For the two to differ, get() has to look at the file again during the same run and refuse
    // what it finds there.
    EXPECT_NE(remade, first);
    // Getting the same value twice shows that the replacement was stored and is not made anew on
    // each call.
    EXPECT_EQ(tonkerel::DeviceIdentifier::get(), remade);
}

}  // namespace
