// The operator's commands besides `serve`, each on the same store as a running server (the
// store takes writes from several processes): the remote configuration, bans, cross-promotion
// entries, a song's top scores, the player count, new songs and push messages. Each writes its answer to
// `out`, its failure as one line to `err`, and returns the exit status.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "server/store.h"

namespace tonkerel::server {

struct PromoFields {
    std::string name;
    std::string description;
    std::string url;
    std::string picturePath;
};

struct SongFields {
    std::string path;
    std::string id;
    std::string title;
    std::string singer;
};

struct PushFields {
    std::string player;  // account id or user name; empty with `all`
    bool all = false;
    std::string title;
    std::string body;
    std::string action;  // the message's "action_type"; empty: none
};

class OperatorCommands {
public:
    OperatorCommands(Store& store, std::ostream& out, std::ostream& err);

    int configSet(const std::string& path);
    int configShow();
    // PLAYER: the account id, or its user name.
    int setBanned(const std::string& player, bool banned);
    int promoAdd(const PromoFields& fields);
    int promoList();
    int promoRemove(int64_t id);
    int top(const std::string& songId, int64_t count);
    int playersCount();
    int eventsCount(const std::string& code);
    int songsAdd(const SongFields& fields);
    int songsList();
    // Queues a push message for one player or every player; each device gets it once.
    int pushSend(const PushFields& fields);

    // The level's problems as the game's checker words them; empty when it is playable.
    static std::string levelProblems(const std::string& levelText);

private:
    int fail(const std::string& line);
    std::optional<Account> findPlayer(const std::string& player);

    Store& store_;
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace tonkerel::server
