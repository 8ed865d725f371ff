/*
 * Renders the leaderboard pages as HTML strings from the store and the rank boards. render()
 * chooses a page by path; songsPage() and songPage() fetch ranked ids, look up the titles or names
 * that belong to them, build table rows and let page() wrap the result. Nothing is kept between
 * calls, so each request reads the data anew.
 */
#include "server/leaderboard_page.h"

#include <algorithm>
#include <unordered_map>

#include "protocol/song_id.h"

namespace tonkerel::server {

namespace {

// Placed inline in each page, so a page needs no second request for its style.
constexpr std::string_view kStyle = R"(
body{margin:0;font:16px/1.4 system-ui,sans-serif;background:#14162b;color:#f3f3fa}
header{padding:18px 16px;background:linear-gradient(#3a2f7a,#24224d)}
h1{margin:0;font-size:1.4em}header p{margin:4px 0 0;color:#c9c6ef}
main{max-width:720px;margin:0 auto;padding:8px 12px 32px}
table{width:100%;border-collapse:collapse}th,td{padding:10px 8px;text-align:left}
th{font-size:.8em;text-transform:uppercase;color:#9c98d6;border-bottom:1px solid #3b3970}
tr:nth-child(even) td{background:#1c1e3a}td.n{text-align:right;font-variant-numeric:tabular-nums}
a{color:#ffd36b;text-decoration:none}a:hover{text-decoration:underline}
.empty{padding:24px 8px;color:#9c98d6}
)";

// A comma goes before a digit when the digits left, itself included, are a multiple of three: in
// 1234567 that is at i = 1 (six left) and i = 4 (three left), giving 1,234,567. The sign is put
// back afterwards so that it does not count as a digit.
std::string formatNumber(int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

HttpResponse html(int status, std::string body) {
    HttpResponse response;
    response.status = status;
    response.contentType = "text/html; charset=utf-8";
    response.body = std::move(body);
    return response;
}

}  // namespace

LeaderboardPage::LeaderboardPage(ServiceContext& context) : context_(context) {}

// Both kinds of quote are covered, so the result fits in a quoted attribute as well as in text.
// Other bytes pass unchanged, which leaves UTF-8 intact.
std::string LeaderboardPage::escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The title is plain text and is escaped here; the body is markup and goes in as it stands, so
// callers must escape the texts they put into it.
std::string LeaderboardPage::page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\"><title>" +
           escape(title) + "</title><style>" + std::string(kStyle) + "</style></head><body>" +
           body + "</body></html>";
}

// Falls back to the id when the store has no such song or its title is empty.
std::string LeaderboardPage::titleOf(const std::string& songId) {
    for (const SongRecord& song : context_.store.songs())
        if (song.id == songId && !song.title.empty()) return song.title;
    return songId;
}

// Expects the path without its query, as "/" is matched exactly. An invalid id falls through to
// the 404, while a valid one gets 200 even if its board is empty.
HttpResponse LeaderboardPage::render(std::string_view path) {
    if (path == "/") return html(200, songsPage());
    constexpr std::string_view prefix = "/songs/";
    if (path.substr(0, prefix.size()) == prefix) {
        std::string id(path.substr(prefix.size()));
        if (protocol::SongId::isValid(id)) return html(200, songPage(id));
    }
    return html(404, page("Not found",
                          "<header><h1>Not found</h1><p><a href=\"/\">All songs</a>"
                          "</p></header>"));
}

std::string LeaderboardPage::songsPage() {
    auto scored = context_.store.scoredSongs();
    // Songs with the most players come first. Ties go by id, because std::sort is not stable and
    // equal songs could otherwise change places.
    std::sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    std::unordered_map<std::string, std::string> titles;
    for (const SongRecord& song : context_.store.songs())
        titles[song.id] = song.title;
    std::string rows;
    for (const auto& [songId, players] : scored) {
        auto top = context_.ranks.top(songId, 1, 1);
        const std::string best = top.empty() ? "" : formatNumber(top.front().score);
        // Looking up an unknown id inserts an empty title, so songs missing from the store and
        // songs without a title both show their id.
        const std::string title = titles[songId].empty() ? songId : titles[songId];
        rows += "<tr><td><a href=\"/songs/" + escape(songId) + "\">" + escape(title) +
                "</a></td><td class=\"n\">" + best + "</td><td class=\"n\">" +
                formatNumber(players) + "</td></tr>";
    }
    const std::string table =
        rows.empty() ? "<p class=\"empty\">No scores yet.</p>"
                     : "<table><thead><tr><th>Song</th><th>Best</th><th>Players</th></tr></thead>"
                       "<tbody>" +
                           rows + "</tbody></table>";
    const std::string header = "<header><h1>Tonkerel leaderboards</h1><p>" +
                               formatNumber(context_.store.countAccounts()) +
                               " players</p></header>";
    return page("Tonkerel leaderboards", header + "<main>" + table + "</main>");
}

std::string LeaderboardPage::songPage(const std::string& songId) {
    auto top = context_.ranks.top(songId, 1, kTopCount);
    std::vector<int64_t> ids;
    for (const RankedPlayer& player : top)
        ids.push_back(player.accountId);
    // Names are fetched in one call and looked up by account, so the rows follow the ranking
    // whatever order the store returns. An account without a row shows an empty name.
    std::unordered_map<int64_t, std::string> names;
    for (PlayerRow& row : context_.store.players(ids))
        names[row.accountId] = std::move(row.displayName);
    std::string rows;
    for (const RankedPlayer& player : top)
        rows += "<tr><td class=\"n\">" + formatNumber(player.rank) + "</td><td>" +
                escape(names[player.accountId]) + "</td><td class=\"n\">" +
                formatNumber(player.score) + "</td></tr>";
    // Kept unescaped because both uses below escape it, the heading directly and the page title
    // inside page(). Escaping here too would turn "&" into "&amp;amp;".
    const std::string title = titleOf(songId);
    const std::string table =
        rows.empty() ? "<p class=\"empty\">No scores yet.</p>"
                     : "<table><thead><tr><th>#</th><th>Player</th><th>Score</th></tr></thead>"
                       "<tbody>" +
                           rows + "</tbody></table>";
    const std::string header = "<header><h1>" + escape(title) + "</h1><p>" +
                               formatNumber(context_.ranks.count(songId)) +
                               " players &middot; <a href=\"/\">All songs</a></p></header>";
    return page(title + " - Tonkerel", header + "<main>" + table + "</main>");
}

}  // namespace tonkerel::server
