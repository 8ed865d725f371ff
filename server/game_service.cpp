#include "server/game_service.h"

#include <cctype>

#include "protocol/song_id.h"
#include "protocol/wire.h"
#include "server/json_body.h"
#include "server/request_values.h"

namespace tonkerel::server {

namespace {

using namespace protocol;

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A Host header is outside input that ends up in addresses we hand out: only a plain host name
// or address with an optional port is used.
bool isPlainHost(std::string_view host) {
    if (host.empty() || host.size() > 255) return false;
    for (char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != ':' &&
            c != '[' && c != ']')
            return false;
    return true;
}

HttpResponse notFound() {
    return ApiError{404, "no such address", 0}.toResponse();
}

}  // namespace

GameService::GameService(ServiceContext& context)
    : context_(context),
      guard_(context.settings, context.ephemeral),
      accounts_(context),
      leaderboards_(context),
      events_(context, leaderboards_),
      uploads_(context),
      page_(context),
      push_(context) {}

std::string GameService::baseUrlOf(const HttpRequest& request) const {
    if (!context_.settings.publicUrl.empty()) return context_.settings.publicUrl;
    std::string_view host = request.header("host");
    return "http://" + std::string(isPlainHost(host) ? host : "127.0.0.1");
}

void GameService::handle(HttpRequest&& request, HttpResponder respond) {
    const std::string path(request.path());
    if (request.method == "GET" || request.method == "HEAD")
        return handleGet(request, std::move(respond));
    if (request.method != "POST")
        return respond(ApiError{405, "method not allowed", 0}.toResponse());
    if (path == kPathRequest) return handleRequest(std::move(request), std::move(respond));
    if (startsWith(path, kPathUpload)) return handleUpload(std::move(request), std::move(respond));
    respond(notFound());
}

std::variant<int64_t, ApiError> GameService::sessionOf(const HttpRequest& request) {
    std::string_view authorization = request.header(kHeaderAuthorization);
    if (!startsWith(authorization, kBearerPrefix))
        return ApiError{401, "this request needs a session: log in first", 0};
    auto account =
        context_.sessions.accountOf(authorization.substr(kBearerPrefix.size()), context_.now());
    if (!account) return ApiError{401, "session expired or unknown: log in again", 0};
    return *account;
}

void GameService::handleRequest(HttpRequest&& request, HttpResponder respond) {
    if (request.body.size() > kMaxBodyBytes)
        return respond(ApiError{413, "request body over 1 MB", 0}.toResponse());
    if (auto refused = guard_.check(request, context_.now())) return respond(refused->toResponse());
    std::string reason;
    auto body = JsonBody::parse(request.body, reason);
    if (!body) return respond(ApiError{400, reason, 0}.toResponse());
    auto type = body->find(kKeyRequestType);
    if (type == body->end() || !type->is_string())
        return respond(ApiError{400, "\"requestType\" must be a string", 0}.toResponse());
    const std::string requestType = type->get<std::string>();

    if (requestType == kAuthenticationRequest)
        return accounts_.authenticate(*body, request, baseUrlOf(request), std::move(respond));
    if (requestType == kRegistrationRequest)
        return accounts_.registerAccount(*body, baseUrlOf(request), std::move(respond));

    auto session = sessionOf(request);
    if (auto* refused = std::get_if<ApiError>(&session)) return respond(refused->toResponse());
    const int64_t accountId = std::get<int64_t>(session);
    if (requestType == kLogEventRequest || requestType == kLogChallengeEventRequest)
        return events_.handle(*body, requestType == kLogChallengeEventRequest, accountId,
                              baseUrlOf(request), std::move(respond));
    const bool around = requestType == kAroundMeLeaderboardRequest;
    if (around || requestType == kLeaderboardDataRequest) {
        return context_.workers.post(
            [this, body = std::move(*body), accountId, around, respond = std::move(respond)] {
                respond(leaderboards_.answer(body, accountId, around));
            });
    }
    if (requestType == kGetUploadUrlRequest || requestType == kGetUploadedRequest) {
        return context_.workers.post([this, body = std::move(*body), accountId, requestType,
                                      base = baseUrlOf(request), respond = std::move(respond)] {
            respond(requestType == kGetUploadUrlRequest ? uploads_.uploadAddress(accountId, base)
                                                        : uploads_.uploadedAddress(body, base));
        });
    }
    if (requestType == kPushPollRequest) return pollPush(*body, accountId, std::move(respond));
    respond(ApiError{400, "unknown request type", 0}.toResponse());
}

void GameService::pollPush(const nlohmann::json& body, int64_t accountId, HttpResponder respond) {
    auto ack = RequestValues::integerOr(body, kKeyPushAck, 0, INT64_MAX, 0);
    auto wait = RequestValues::integerOr(body, kKeyPushWait, 0, kMaxPushWaitSeconds, 0);
    for (const auto* value : {&ack, &wait})
        if (const auto* refused = std::get_if<ApiError>(value))
            return respond(refused->toResponse());
    push_.poll(accountId, std::get<int64_t>(ack), int(std::get<int64_t>(wait)), std::move(respond));
}

void GameService::handleUpload(HttpRequest&& request, HttpResponder respond) {
    if (auto refused = guard_.check(request, context_.now())) return respond(refused->toResponse());
    auto session = sessionOf(request);
    if (auto* refused = std::get_if<ApiError>(&session)) return respond(refused->toResponse());
    context_.workers.post([this, request = std::move(request), respond = std::move(respond)] {
        std::string_view id = request.path().substr(kPathUpload.size());
        respond(uploads_.receive(id, request.body));
    });
}

void GameService::handleGet(const HttpRequest& request, HttpResponder respond) {
    const std::string path(request.path());
    if (path == kPathAvailable) {
        nlohmann::json answer = {
            {kKeyAvailable, true}, {kKeyProtocol, kVersion}, {"oldestProtocol", kOldestVersion}};
        return respond(ApiError::json(200, answer.dump()));
    }
    context_.workers.post([this, path, respond = std::move(respond)] {
        if (startsWith(path, kPathFiles))
            return respond(uploads_.serve(path.substr(kPathFiles.size())));
        if (startsWith(path, kPathSongs)) {
            std::string_view name = std::string_view(path).substr(kPathSongs.size());
            std::string_view id = name.substr(0, name.size() >= 5 ? name.size() - 5 : 0);
            if (name.size() > 5 && name.substr(id.size()) == ".json" && SongId::isValid(id)) {
                auto level = context_.store.songLevel(std::string(id));
                if (level) return respond(ApiError::json(200, *level));
            }
            return respond(notFound());
        }
        respond(page_.render(path));
    });
}

}  // namespace tonkerel::server
