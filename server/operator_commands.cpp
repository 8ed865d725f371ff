#include "server/operator_commands.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "gameplay/level_data.h"
#include "gameplay/level_limits.h"
#include "protocol/song_id.h"
#include "server/file_text.h"
#include "server/json_body.h"
#include "server/request_values.h"
#include "server/upload_requests.h"
#include "tools/level/level_check.h"

namespace tonkerel::server {

namespace {

std::optional<int64_t> numberOf(const std::string& text) {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// What a notification shows in full on a desktop or a phone.
constexpr size_t kMaxPushTitleBytes = 200;
constexpr size_t kMaxPushBodyBytes = 1000;
constexpr size_t kMaxPushActionBytes = 64;

// Action names are words of the game's code: lower-case letters, digits and '_'. Newer games
// may know actions this server does not, so any such name goes out.
bool isActionName(const std::string& action) {
    return !action.empty() && action.size() <= kMaxPushActionBytes &&
           std::all_of(action.begin(), action.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
           });
}

}  // namespace

OperatorCommands::OperatorCommands(Store& store, std::ostream& out, std::ostream& err)
    : store_(store), out_(out), err_(err) {}

int OperatorCommands::fail(const std::string& line) {
    err_ << "tonkerel-server: " << line << "\n";
    return 1;
}

int OperatorCommands::configSet(const std::string& path) {
    auto text = FileText::read(path);
    if (!text) return fail("cannot read " + path);
    std::string reason;
    auto config = JsonBody::parse(*text, reason);
    if (!config) return fail(path + ": " + reason);
    if (!store_.setConfig(JsonBody::dump(*config)))
        return fail("the configuration could not be stored");
    out_ << "configuration set (" << config->size() << " keys)\n";
    return 0;
}

int OperatorCommands::configShow() {
    std::string text = store_.config();
    auto config = nlohmann::json::parse(text.empty() ? "{}" : text, nullptr, false);
    out_ << (config.is_discarded() ? text : config.dump(2)) << "\n";
    return 0;
}

std::optional<Account> OperatorCommands::findPlayer(const std::string& player) {
    if (auto id = numberOf(player))
        if (auto account = store_.findAccount(*id)) return account;
    return store_.findAccountByName(player);
}

int OperatorCommands::setBanned(const std::string& player, bool banned) {
    auto account = findPlayer(player);
    if (!account) return fail("no player " + player);
    if (!store_.setBanned(account->id, banned)) return fail("the ban could not be stored");
    out_ << "player " << account->id << (banned ? " banned" : " unbanned") << "\n";
    return 0;
}

int OperatorCommands::promoAdd(const PromoFields& fields) {
    auto picture = FileText::read(fields.picturePath);
    if (!picture) return fail("cannot read " + fields.picturePath);
    const std::string type = UploadRequests::imageTypeOf(*picture);
    if (type.empty()) return fail(fields.picturePath + " is neither PNG nor JPEG");
    for (const std::string* text : {&fields.name, &fields.description, &fields.url})
        if (RequestValues::hasControlCharacters(*text))
            return fail("texts may not hold control characters");
    if (!fields.url.empty() && fields.url.rfind("https://", 0) != 0 &&
        fields.url.rfind("http://", 0) != 0)
        return fail("--url must be an http(s) address");
    // The picture is kept as an upload of the service and served from its file address.
    const std::string pictureId = UploadRequests::newUploadId();
    if (!store_.createUpload(pictureId, 0) || !store_.storeUpload(pictureId, {type, *picture}))
        return fail("the picture could not be stored");
    nlohmann::json entry = {{"url", fields.url},
                            {"img_url", "/v1/files/" + pictureId},
                            {"image_id", "promo_" + pictureId},
                            {"name", fields.name},
                            {"description", fields.description}};
    int64_t id = store_.addPromo(JsonBody::dump(entry));
    if (id <= 0) return fail("the entry could not be stored");
    out_ << "promotion " << id << " added\n";
    return 0;
}

int OperatorCommands::promoList() {
    for (const PromoRecord& promo : store_.promos())
        out_ << promo.id << "\t" << promo.json << "\n";
    return 0;
}

int OperatorCommands::promoRemove(int64_t id) {
    if (!store_.removePromo(id)) return fail("no promotion " + std::to_string(id));
    out_ << "promotion " << id << " removed\n";
    return 0;
}

int OperatorCommands::top(const std::string& songId, int64_t count) {
    if (!protocol::SongId::isValid(songId)) return fail("not a song id: " + songId);
    if (count < 1 || count > 10000) return fail("--count must be 1 to 10000");
    // Read straight from the store, so the answer holds whether or not a server runs.
    std::vector<BestEntry> bests;
    store_.forEachBest([&](const BestEntry& entry) {
        if (entry.board == songId) bests.push_back(entry);
    });
    std::sort(bests.begin(), bests.end(), [](const BestEntry& a, const BestEntry& b) {
        return a.score != b.score ? a.score > b.score : a.order < b.order;
    });
    if (bests.size() > size_t(count)) bests.resize(size_t(count));
    std::vector<int64_t> ids;
    for (const BestEntry& entry : bests)
        ids.push_back(entry.accountId);
    std::unordered_map<int64_t, std::string> names;
    for (PlayerRow& row : store_.players(ids))
        names[row.accountId] = row.displayName;
    int64_t rank = 0;
    for (const BestEntry& entry : bests)
        out_ << ++rank << "\t" << entry.score << "\t" << entry.accountId << "\t"
             << names[entry.accountId] << "\n";
    if (bests.empty()) out_ << "no scores on " << songId << "\n";
    return 0;
}

int OperatorCommands::playersCount() {
    out_ << store_.countAccounts() << "\n";
    return 0;
}

int OperatorCommands::eventsCount(const std::string& code) {
    out_ << store_.countEvents(code) << "\n";
    return 0;
}

std::string OperatorCommands::levelProblems(const std::string& levelText) {
    LevelCheck::Report report = LevelCheck::checkText(levelText);
    if (report.problems.empty() && report.boxes == 0) return "the level has no boxes";
    std::string lines;
    for (const std::string& problem : report.problems)
        lines += (lines.empty() ? "" : "; ") + problem;
    return lines;
}

int OperatorCommands::songsAdd(const SongFields& fields) {
    if (!protocol::SongId::isValid(fields.id))
        return fail("--id must be a song id: 1 to 64 lower-case letters, digits, '-' and '_'");
    auto text = FileText::read(fields.path);
    if (!text) return fail("cannot read " + fields.path);
    // The game's own limit, before the text is parsed at all.
    if (std::string size = LevelLimits::sizeProblem(text->size()); !size.empty())
        return fail(fields.path + ": " + size);
    if (std::string problems = levelProblems(*text); !problems.empty())
        return fail(fields.path + ": " + problems);
    std::string reason;
    auto level = JsonBody::parse(*text, reason);
    if (!level) return fail(fields.path + ": " + reason);
    LevelData data = LevelData::fromText(fields.id, *text);
    SongRecord song{fields.id,
                    fields.title.empty() ? data.songName.value_or(fields.id) : fields.title,
                    fields.singer.empty() ? data.singer.value_or("") : fields.singer, 0};
    for (const std::string* value : {&song.title, &song.singer})
        if (RequestValues::hasControlCharacters(*value))
            return fail("titles may not hold control characters");
    int64_t version = store_.addSong(song, JsonBody::dump(*level));
    if (version <= 0) return fail("the song could not be stored");
    out_ << "song " << song.id << " added; song list version " << version << "\n";
    return 0;
}

int OperatorCommands::songsList() {
    for (const SongRecord& song : store_.songs())
        out_ << song.version << "\t" << song.id << "\t" << song.title << "\t" << song.singer
             << "\n";
    return 0;
}

int OperatorCommands::pushSend(const PushFields& fields) {
    if (fields.all == !fields.player.empty()) return fail("name one --player or --all");
    if (fields.title.empty() || fields.title.size() > kMaxPushTitleBytes)
        return fail("--title must be 1 to 200 bytes");
    if (fields.body.empty() || fields.body.size() > kMaxPushBodyBytes)
        return fail("--body must be 1 to 1000 bytes");
    if (RequestValues::hasControlCharacters(fields.title) ||
        RequestValues::hasControlCharacters(fields.body))
        return fail("texts may not hold control characters");
    if (!fields.action.empty() && !isActionName(fields.action))
        return fail("--action must be lower-case letters, digits and '_'");
    std::optional<int64_t> accountId;
    if (!fields.all) {
        auto account = findPlayer(fields.player);
        if (!account) return fail("no player " + fields.player);
        accountId = account->id;
    }
    nlohmann::json data = nlohmann::json::object();
    if (!fields.action.empty()) data["action_type"] = fields.action;
    const int64_t players =
        store_.queuePush(accountId, {0, 0, fields.title, fields.body, JsonBody::dump(data)});
    if (players < 0) return fail("the message could not be stored");
    out_ << "push message queued for " << players << (players == 1 ? " player" : " players")
         << "\n";
    return 0;
}

}  // namespace tonkerel::server
