#include "server/account_requests.h"

#include "engine/core/log.h"
#include "protocol/wire.h"
#include "server/json_body.h"
#include "server/password_hasher.h"
#include "server/request_values.h"

namespace tonkerel::server {

namespace {

using protocol::kKeyDisplayName;
using protocol::kKeyPassword;
using protocol::kKeyUserName;

// Keys of "player_Data" that the service owns; a player's own fields never override them.
constexpr const char* kPlayerId = "playerID";
constexpr const char* kIsBanned = "is_banned";
constexpr const char* kListAds = "list_ads";
constexpr const char* kListSongVersion = "list_song_version";

std::optional<std::string> passwordOf(const nlohmann::json& body, ApiError& error) {
    auto it = body.find(kKeyPassword);
    if (it == body.end() || !it->is_string() || it->get_ref<const std::string&>().empty() ||
        it->get_ref<const std::string&>().size() > AccountRequests::kMaxPassword) {
        error = {400, "\"password\" must be a string of 1 to 256 bytes", 0};
        return std::nullopt;
    }
    return it->get<std::string>();
}

nlohmann::json promoList(Store& store, const std::string& baseUrl) {
    nlohmann::json list = nlohmann::json::array();
    for (const PromoRecord& promo : store.promos()) {
        nlohmann::json entry = nlohmann::json::parse(promo.json, nullptr, false);
        if (!entry.is_object()) continue;
        entry["id"] = promo.id;
        auto picture = entry.find("img_url");
        if (picture != entry.end() && picture->is_string() &&
            picture->get_ref<const std::string&>().rfind("/", 0) == 0)
            *picture = baseUrl + picture->get<std::string>();
        list.push_back(std::move(entry));
    }
    return list;
}

}  // namespace

AccountRequests::AccountRequests(ServiceContext& context)
    : context_(context), limiter_(context.ephemeral) {}

nlohmann::json AccountRequests::loginScriptData(const Account& account,
                                                const std::string& baseUrl) {
    nlohmann::json player =
        nlohmann::json::parse(context_.store.playerData(account.id), nullptr, false);
    if (!player.is_object()) player = nlohmann::json::object();
    player[kPlayerId] = std::to_string(account.id);
    player[kIsBanned] = account.banned ? 1 : 0;
    player[kListAds] = promoList(context_.store, baseUrl);
    player[kListSongVersion] = context_.store.songListVersion();
    nlohmann::json config = nlohmann::json::parse(context_.store.config(), nullptr, false);
    if (!config.is_object()) config = nlohmann::json::object();
    return {{"player_Data", std::move(player)}, {"config", std::move(config)}};
}

HttpResponse AccountRequests::loggedIn(const Account& account, bool newPlayer,
                                       const std::string& baseUrl) {
    auto token = context_.sessions.open(account.id, context_.now());
    if (!token) return ApiError{503, "the session could not be stored; try again", 0}.toResponse();
    nlohmann::json answer = {
        {protocol::kKeyUserId, std::to_string(account.id)},
        {protocol::kKeyAuthToken, *token},
        {"displayName", account.displayName},
        {protocol::kKeyNewPlayer, newPlayer},
        {protocol::kKeyScriptData, loginScriptData(account, baseUrl)},
        {protocol::kKeyProtocol, protocol::kVersion},
    };
    return ApiError::json(200, JsonBody::dump(answer));
}

void AccountRequests::authenticate(const nlohmann::json& body, const HttpRequest& request,
                                   const std::string& baseUrl, HttpResponder respond) {
    auto userName = RequestValues::text(body, kKeyUserName, kMaxUserName);
    if (auto* error = std::get_if<ApiError>(&userName)) return respond(error->toResponse());
    ApiError error;
    auto password = passwordOf(body, error);
    if (!password) return respond(error.toResponse());
    context_.workers.post([this, name = std::get<std::string>(userName), password = *password,
                           address = request.remoteAddress, baseUrl, respond = std::move(respond)] {
        if (auto limited = limiter_.check(name, address)) return respond(limited->toResponse());
        auto account = context_.store.findAccountByName(name);
        // An unknown name costs a hash too, so timing does not tell which names exist.
        bool good = account ? PasswordHasher::verify(account->passwordHash, password)
                            : (PasswordHasher::hash(password), false);
        if (!good) {
            limiter_.recordFailure(name, address);
            return respond(ApiError{401, "unknown user name or wrong password", 0}.toResponse());
        }
        respond(loggedIn(*account, false, baseUrl));
    });
}

void AccountRequests::registerAccount(const nlohmann::json& body, const std::string& baseUrl,
                                      HttpResponder respond) {
    auto userName = RequestValues::text(body, kKeyUserName, kMaxUserName);
    if (auto* error = std::get_if<ApiError>(&userName)) return respond(error->toResponse());
    std::string displayName = std::get<std::string>(userName);
    if (body.contains(kKeyDisplayName)) {
        auto given = RequestValues::text(body, kKeyDisplayName, kMaxUserName);
        if (auto* error = std::get_if<ApiError>(&given)) return respond(error->toResponse());
        displayName = std::get<std::string>(given);
    }
    ApiError error;
    auto password = passwordOf(body, error);
    if (!password) return respond(error.toResponse());
    context_.workers.post([this, name = std::get<std::string>(userName), displayName,
                           password = *password, baseUrl, respond = std::move(respond)] {
        if (context_.store.findAccountByName(name))
            return respond(ApiError{409, "user name already registered", 0}.toResponse());
        auto hash = PasswordHasher::hash(password);
        if (!hash)
            return respond(ApiError{503, "the password could not be hashed", 0}.toResponse());
        auto id = context_.store.createAccount(name, displayName, *hash);
        if (!id) return respond(ApiError{409, "user name already registered", 0}.toResponse());
        Account account{*id, name, displayName, *hash, false};
        engine::Log::info("tonkerel-server: registered account " + std::to_string(*id));
        respond(loggedIn(account, true, baseUrl));
    });
}

}  // namespace tonkerel::server
