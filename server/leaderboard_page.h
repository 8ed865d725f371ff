// The public leaderboard pages: "/" lists the songs that have scores with their best score and
// the players counted, "/songs/ID" a song's top hundred. Plain HTML and CSS that reads well on
// a phone; every text from players or the operator is escaped.
#pragma once

#include <string>
#include <string_view>

#include "server/http_types.h"
#include "server/service_context.h"

namespace tonkerel::server {

class LeaderboardPage {
public:
    static constexpr int64_t kTopCount = 100;

    explicit LeaderboardPage(ServiceContext& context);

    HttpResponse render(std::string_view path);

    static std::string escape(std::string_view text);

private:
    std::string songsPage();
    std::string songPage(const std::string& songId);
    std::string titleOf(const std::string& songId);
    static std::string page(const std::string& title, const std::string& body);

    ServiceContext& context_;
};

}  // namespace tonkerel::server
