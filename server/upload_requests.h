// Uploads: the game asks for an upload address, posts one PNG or JPEG there (checked by its
// first bytes and the settings' size limit) and gets the upload-complete message with the
// upload id; the uploaded file address serves it back to anyone holding the id, which is 128
// random bits.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/http_types.h"
#include "server/service_context.h"

namespace tonkerel::server {

class UploadRequests {
public:
    explicit UploadRequests(ServiceContext& context);

    HttpResponse uploadAddress(int64_t accountId, const std::string& baseUrl);
    HttpResponse uploadedAddress(const nlohmann::json& body, const std::string& baseUrl);
    // POST kPathUpload + id, signed and in a session.
    HttpResponse receive(std::string_view uploadId, const std::string& bytes);
    // GET kPathFiles + id.
    HttpResponse serve(std::string_view uploadId);

    // "image/png", "image/jpeg", or empty for anything else.
    static std::string imageTypeOf(std::string_view bytes);
    static bool isUploadId(std::string_view id);
    // 128 random bits as 32 hex digits.
    static std::string newUploadId();

private:
    ServiceContext& context_;
};

}  // namespace tonkerel::server
