#include "server/upload_requests.h"

#include "protocol/wire.h"
#include "server/api_error.h"
#include "server/hex_text.h"
#include "server/json_body.h"

namespace tonkerel::server {

std::string UploadRequests::newUploadId() {
    return HexText::random(16);
}

UploadRequests::UploadRequests(ServiceContext& context) : context_(context) {}

bool UploadRequests::isUploadId(std::string_view id) {
    return HexText::isLowerHex(id, 32);
}

std::string UploadRequests::imageTypeOf(std::string_view bytes) {
    static constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
    static constexpr std::string_view kJpeg("\xff\xd8\xff", 3);
    if (bytes.substr(0, kPng.size()) == kPng) return "image/png";
    if (bytes.substr(0, kJpeg.size()) == kJpeg) return "image/jpeg";
    return {};
}

HttpResponse UploadRequests::uploadAddress(int64_t accountId, const std::string& baseUrl) {
    const std::string id = newUploadId();
    if (!context_.store.createUpload(id, accountId))
        return ApiError{503, "the upload could not be prepared", 0}.toResponse();
    nlohmann::json answer = {
        {protocol::kKeyUploadId, id},
        {protocol::kKeyUrl, baseUrl + std::string(protocol::kPathUpload) + id}};
    return ApiError::json(200, JsonBody::dump(answer));
}

HttpResponse UploadRequests::uploadedAddress(const nlohmann::json& body,
                                             const std::string& baseUrl) {
    auto it = body.find(protocol::kKeyUploadId);
    if (it == body.end() || !it->is_string() || !isUploadId(it->get_ref<const std::string&>()))
        return ApiError{400, "\"uploadId\" must be an upload id", 0}.toResponse();
    const std::string id = it->get<std::string>();
    if (!context_.store.upload(id))
        return ApiError{404, "no file was uploaded for this id", 0}.toResponse();
    nlohmann::json answer = {{protocol::kKeyUploadId, id},
                             {protocol::kKeyUrl, baseUrl + std::string(protocol::kPathFiles) + id}};
    return ApiError::json(200, JsonBody::dump(answer));
}

HttpResponse UploadRequests::receive(std::string_view uploadId, const std::string& bytes) {
    if (!isUploadId(uploadId) || !context_.store.uploadPending(std::string(uploadId)))
        return ApiError{404, "unknown or already used upload address", 0}.toResponse();
    if (bytes.size() > context_.settings.uploadLimitBytes)
        return ApiError{413,
                        "the file is over the upload limit of " +
                            std::to_string(context_.settings.uploadLimitBytes) + " bytes",
                        0}
            .toResponse();
    const std::string type = imageTypeOf(bytes);
    if (type.empty()) return ApiError{415, "only PNG and JPEG files are taken", 0}.toResponse();
    if (!context_.store.storeUpload(std::string(uploadId), {type, bytes}))
        return ApiError{503, "the file could not be stored", 0}.toResponse();
    nlohmann::json answer = {{"messageType", "UploadCompleteMessage"},
                             {protocol::kKeyUploadId, std::string(uploadId)}};
    return ApiError::json(200, JsonBody::dump(answer));
}

HttpResponse UploadRequests::serve(std::string_view uploadId) {
    std::optional<UploadRecord> file;
    if (isUploadId(uploadId)) file = context_.store.upload(std::string(uploadId));
    if (!file) return ApiError{404, "no such file", 0}.toResponse();
    HttpResponse response;
    response.contentType = file->contentType;
    response.body = std::move(file->bytes);
    response.headers.emplace_back("Cache-Control", "public, max-age=86400");
    return response;
}

}  // namespace tonkerel::server
