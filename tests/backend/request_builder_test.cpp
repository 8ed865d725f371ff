/*
 * Checks the request bodies that RequestBuilder makes, with no server running. The event bodies
 * are held against the protocol's own catalogue in two ways: each body must validate alone, and
 * the bodies of one event together must carry exactly the attributes defined for it. The other
 * tests look at key order, operation flags and exact JSON text, which works because Body keeps its
 * keys in the order they were inserted.
 */
#include "backend/request_builder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/log.h"
#include "protocol/event_catalogue.h"
#include "protocol/wire.h"

namespace {

using Body = tonkerel::RequestBuilder::Body;
using tonkerel::RequestBuilder;

// Drops the envelope keys so that only the event's own attributes are left to compare. A body with
// requestType, eventKey and data gives just {"data"}.
std::set<std::string> attributesOf(const Body& body) {
    std::set<std::string> names;
    for (auto it = body.begin(); it != body.end(); ++it)
        if (it.key() != "requestType" && it.key() != "eventKey" &&
            it.key() != "challengeInstanceId")
            names.insert(it.key());
    return names;
}

// Copies the names into the same set type that attributesOf returns, so the two compare directly
// and the order in the catalogue does not matter.
std::set<std::string> namesOf(std::span<const tonkerel::protocol::EventAttribute> attributes) {
    std::set<std::string> names;
    for (const auto& attribute : attributes)
        names.insert(std::string(attribute.name));
    return names;
}

// Every event definition of the catalogue the server checks against has builders, in both its
// forms, that send exactly its attributes with their types between them.
TEST(RequestBuilderTest, EveryEventDefinitionIsBuiltInBothFormsAsTheCatalogueHasIt) {
    const std::string challenge = "challenge-1";
    const Body data = {{"k", 1}};
    // A multimap, because one event code can have several builders that each send a different part
    // of its attributes, as LBC and GLL do here. A new builder for an event goes in as one more
    // entry under its code.
    std::multimap<std::string, Body> custom = {
        {"save_player", RequestBuilder::savePlayer("fb", 2)},
        {"GLS", RequestBuilder::gls(3, data)},
        {"TLB", RequestBuilder::trophies(10, "FR")},
        {"score_level", RequestBuilder::scoreLevel(data, 4)},
        {"GFF", RequestBuilder::gff("fb")},
        {"player_data", RequestBuilder::playerData()},
        {"GLP", RequestBuilder::glp()},
        {"get_list_pack", RequestBuilder::getListPack()},
        {"UDR", RequestBuilder::getSongData("song")},
        {"analytic", RequestBuilder::analytic(data)},
        {"LBC", RequestBuilder::lbc(data)},
        {"LBC", RequestBuilder::leaderboardByType(1)},
        {"GPD", RequestBuilder::gpd(2)},
        {"OCR", RequestBuilder::ocr(data)},
        {"GLL", RequestBuilder::gll(5)},
        {"GLL", RequestBuilder::levelList(5)},
        {"SPO", RequestBuilder::spo(data)},
    };
    // Each entry gets the same challenge id, which the loop below expects back in
    // challengeInstanceId.
    std::multimap<std::string, Body> challenged = {
        {"save_player", RequestBuilder::savePlayerChallenge(challenge, 2)},
        {"GLS", RequestBuilder::glsChallenge(challenge, 3, data)},
        {"TLB", RequestBuilder::tlbChallenge(challenge, 10)},
        {"score_level", RequestBuilder::scoreLevelChallenge(challenge, data, 4)},
        {"GFF", RequestBuilder::gffChallenge(challenge)},
        {"player_data", RequestBuilder::playerDataChallenge(challenge)},
        {"GLP", RequestBuilder::glpChallenge(challenge)},
        {"get_list_pack", RequestBuilder::getListPackChallenge(challenge)},
        {"UDR", RequestBuilder::udrChallenge(challenge, data)},
        {"analytic", RequestBuilder::analyticChallenge(challenge, data)},
        {"LBC", RequestBuilder::lbcChallenge(challenge, data)},
        {"GPD", RequestBuilder::gpdChallenge(challenge, 2)},
        {"OCR", RequestBuilder::ocrChallenge(challenge, data)},
        {"GLL", RequestBuilder::gllChallenge(challenge, 5)},
        {"SPO", RequestBuilder::spoChallenge(challenge, data)},
    };
    // The catalogue drives the loop, so an event added there fails until both maps have a builder
    // for it. An entry whose code the catalogue does not have is not looked at.
    for (const auto& definition : tonkerel::protocol::EventCatalogue::all()) {
        const std::string code(definition.code);
        for (bool isChallenge : {false, true}) {
            const auto& built = isChallenge ? challenged : custom;
            const auto [first, last] = built.equal_range(code);
            // An unknown code gives an empty range, with first equal to last. The assertion ends
            // the whole test there, so the definitions after it are not checked in that run.
            ASSERT_NE(first, last)
                << "no builder for " << code << (isChallenge ? " (challenge)" : "");
            // Gathers the attribute names over all builders of the code. With two LBC builders,
            // the union of both bodies has to cover the definition, not either body alone.
            std::set<std::string> sent;
            for (auto it = first; it != last; ++it) {
                const Body& body = it->second;
                EXPECT_EQ(body["requestType"],
                          isChallenge ? "LogChallengeEventRequest" : "LogEventRequest");
                EXPECT_EQ(body["eventKey"], code);
                if (isChallenge) {
                    EXPECT_EQ(body["challengeInstanceId"], challenge);
                }
                // No value means the body was accepted. Body is converted first because validate
                // works on the plain json type, where key order plays no part.
                EXPECT_EQ(tonkerel::protocol::EventCatalogue::validate(definition, isChallenge,
                                                                       nlohmann::json(body)),
                          std::nullopt)
                    << body.dump();
                const std::set<std::string> names = attributesOf(body);
                sent.insert(names.begin(), names.end());
            }
            std::set<std::string> expected =
                namesOf(isChallenge ? definition.challenge : definition.custom);
            // The catalogue lets GLL's "data" form through in both envelopes; the game sends
            // that form only as a custom event.
            if (isChallenge && code == "GLL") expected.erase("data");
            // Equality works both ways: an attribute that no builder sends fails, and so does one
            // the catalogue does not define.
            EXPECT_EQ(sent, expected) << code << (isChallenge ? " (challenge)" : "");
        }
    }
}

TEST(RequestBuilderTest, AUdrRequestCarriesOneFlagFirstAndTheHighScoreIgnoresBonusLast) {
    const Body operations[] = {
        RequestBuilder::getListNewSongs(3),         RequestBuilder::getSongData("s"),
        RequestBuilder::updateHighScore("s", 1, 2), RequestBuilder::logAds(Body::array()),
        RequestBuilder::oneSignalPlayerId("p"),     RequestBuilder::changeUserName("n"),
    };
    for (const Body& body : operations) {
        const Body& data = body["data"];
        int flags = 0;
        for (auto it = data.begin(); it != data.end(); ++it)
            if (RequestBuilder::isOperationFlag(it.key())) ++flags;
        EXPECT_EQ(flags, 1) << body.dump();
        // The first key is the first one inserted, so this fails if a builder adds a field before
        // its flag, even when the count above is still 1.
        EXPECT_TRUE(RequestBuilder::isOperationFlag(data.begin().key()))
            << "flag first: " << body.dump();
        EXPECT_EQ(data.begin().value(), true);
    }
    const Body score = RequestBuilder::updateHighScore("song_1", 120, 3)["data"];
    // A vector rather than a set, since the order of the keys is what is being tested.
    std::vector<std::string> keys;
    for (auto it = score.begin(); it != score.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"update_high_score", "score", "star", "song_id",
                                              "game_id", "OS", "ignore_bonus"}));
    EXPECT_EQ(score["ignore_bonus"], true);
    EXPECT_EQ(score["game_id"], "com.quorbix.music.Tonkerel.game_name");
    EXPECT_EQ(score["OS"], "Android");

    // The capture has to start before both calls below, because the count at the end expects one
    // message from each.
    engine::LogCapture log;
    // log_ads is itself an operation flag, so passing it as a field would put two operations in
    // one request. The builder leaves it out and logs that.
    const Body twice =
        RequestBuilder::udr("change_user_name", {{"userName", "n"}, {"log_ads", true}})["data"];
    EXPECT_FALSE(twice.contains("log_ads"));
    // get_song_data is dropped in the same way, while level is kept. Unlike the operations above,
    // this one puts its flag after the fields.
    const Body fields =
        RequestBuilder::updatePlayerData({{"level", 3}, {"get_song_data", true}})["data"];
    EXPECT_EQ(fields.dump(), R"({"level":3,"update_player_data":true})")
        << "the caller's fields, the flag last";
    // One message for log_ads and one for get_song_data make 2.
    EXPECT_EQ(log.count("is an operation of its own"), 2u);
}

TEST(RequestBuilderTest, LeaderboardReadsAndLoginsCarryTheirKeys) {
    const Body top = RequestBuilder::leaderboardData("TLBG", 10, {"a"}, true, "c");
    // Comparing the dumped text pins the order and the JSON type of each value as well as the
    // names: 10 must stay a number and friendIds an array.
    EXPECT_EQ(
        top.dump(),
        R"({"requestType":"LeaderboardDataRequest","leaderboardShortCode":"TLBG","entryCount":10,)"
        R"("friendIds":["a"],"social":true,"challengeInstanceId":"c"})");
    // With no challenge given, the key is left out altogether rather than sent with an empty
    // value.
    EXPECT_FALSE(
        RequestBuilder::aroundMeLeaderboard("song", 5, {}, false).contains("challengeInstanceId"));
    EXPECT_EQ(
        RequestBuilder::registration("d", "u", "p").dump(),
        R"({"requestType":"RegistrationRequest","displayName":"d","userName":"u","password":"p"})");
    EXPECT_EQ(RequestBuilder::getUploaded("id")["uploadId"], "id");
}

}  // namespace
