#include "progress/file_manager.h"

#include <fstream>
#include <iterator>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/image_codec.h"
#include "engine/platform/web_client.h"
#include "engine/platform/web_request.h"
#include "engine/render/texture_library.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/ui/raw_image.h"
#include "framework/debug_log.h"
#include "progress/game_data_manager.h"

namespace tonkerel {
namespace {

engine::DataFolder& folder() { return engine::Engine::current().dataFolder(); }

bool onGameScreen() {
    const GameDataManager* hub = GameDataManager::instance();
    return hub && hub->currentScreen == ScreenType::GAME_SCREEN;
}

// A reader never sees half a file: AtomicFile replaces it in one step.
bool writeAtomically(const std::filesystem::path& target, std::string_view bytes) {
    std::string error;
    if (engine::AtomicFile::write(target, bytes, error)) return true;
    engine::Log::error("Could not save " + target.string() + ": " + error);
    return false;
}

// The bytes a download of this kind stores: "json" as received, "image" re-encoded as PNG.
std::optional<std::vector<std::uint8_t>> bytesToStore(const engine::WebRequest& request,
                                                      const std::string& kind) {
    if (kind == "json") return request.bytes();
    if (kind == "image") {
        const std::optional<engine::Image> image =
            engine::ImageCodec::decode(request.bytes(), FileManager::kMaxImagePixels);
        if (!image) {
            engine::Log::error("Downloaded picture could not be decoded: " + request.url());
            return std::nullopt;
        }
        return engine::ImageCodec::encodePng(*image);
    }
    engine::Log::warning("Download kind '" + kind + "' is not stored: " + request.url());
    return std::nullopt;
}

engine::Routine saveUnlessPresent(std::shared_ptr<engine::WebRequest> request, std::string name,
                                  std::string kind) {
    co_await engine::waitFor(request);
    if (request->hasError()) {
        engine::Log::error(request->error());
        co_return;
    }
    const std::string shownPath = folder().joined(name);
    const std::optional<std::filesystem::path> path = folder().resolve(name);
    if (!path) co_return;
    std::error_code ec;
    if (std::filesystem::exists(*path, ec)) {
        DebugLog::Log("File exists :: " + shownPath);
        co_return;
    }
    const auto bytes = bytesToStore(*request, kind);
    if (bytes && FileManager::writeBytes(name, *bytes)) DebugLog::Log("Downloaded finish" + shownPath);
}

engine::Routine saveAndCallBack(std::shared_ptr<engine::WebRequest> request, std::string name,
                                std::string kind, std::function<void(bool)> callback,
                                bool forceSave) {
    co_await engine::waitFor(request);
    if (request->hasError()) {
        engine::Log::error(request->error());
        co_return;
    }
    DebugLog::Log("Download 100%, save image to disc ...");
    const std::string shownPath = folder().joined(name);
    // No file work while a song is being played, unless the caller insists.
    while (!forceSave && onGameScreen()) co_await engine::waitRealSeconds(1.0);
    const auto bytes = bytesToStore(*request, kind);
    const bool saved = bytes && FileManager::writeBytes(name, *bytes);
    if (callback) callback(saved);
    if (saved) DebugLog::Log("Downloaded finish" + shownPath);
}

std::shared_ptr<engine::WebRequest> get(const std::string& url, bool picture) {
    return picture ? NetworkPicture::request(url) : engine::Engine::current().web().get(url);
}

std::shared_ptr<engine::WebRequest> startDownload(const std::string& url, const std::string& name,
                                                  const std::string& kind) {
    if (!engine::DataFolder::isSafeName(name)) {
        engine::Log::error("Refused to download into the file name '" + name + "'");
        return nullptr;
    }
    DebugLog::Log("Downloading...");
    return get(url, kind == "image");
}

// The file's picture as a texture; null (logged) when there is none to make.
std::shared_ptr<const engine::Texture> textureOfFile(const std::string& name) {
    const std::optional<std::filesystem::path> path = folder().resolve(name);
    if (!path) return nullptr;
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        engine::Log::error("Could not read the picture " + path->string());
        return nullptr;
    }
    const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    if (bytes.empty()) {
        engine::Log::error("The picture " + path->string() + " is empty");
        return nullptr;
    }
    std::optional<engine::Image> image =
        engine::ImageCodec::decode(bytes, FileManager::kMaxImagePixels);
    return image ? engine::Engine::current().textures().add(std::move(*image)) : nullptr;
}

engine::Routine deliverPicture(std::shared_ptr<engine::WebRequest> request,
                               FileManager::PictureCallback callback) {
    co_await engine::waitFor(request);
    std::shared_ptr<const engine::Texture> texture = NetworkPicture::textureOf(*request);
    if (texture && callback) callback(std::move(texture));
}

}  // namespace

bool FileManager::isFileExist(const std::string& name) {
    const std::optional<std::filesystem::path> path = folder().resolve(name);
    std::error_code ec;
    return path && std::filesystem::is_regular_file(*path, ec);
}

std::string FileManager::loadText(const std::string& name) {
    const std::optional<std::filesystem::path> path = folder().resolve(name);
    if (!path) return "";
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        DebugLog::Log("Could not read " + path->string());
        return "";
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool FileManager::writeText(const std::string& name, const std::string& text) {
    const std::optional<std::filesystem::path> path = folder().resolve(name);
    return path && writeAtomically(*path, text);
}

bool FileManager::writeBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::optional<std::filesystem::path> path = folder().resolve(name);
    return path &&
           writeAtomically(
               *path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool FileManager::loadImage(engine::RawImage& rawImage, const std::string& name) {
    std::shared_ptr<const engine::Texture> texture = textureOfFile(name);
    if (!texture) return false;
    rawImage.setTexture(std::move(texture));
    return true;
}

std::optional<engine::Sprite> FileManager::loadSprite(const std::string& name) {
    std::shared_ptr<const engine::Texture> texture = textureOfFile(name);
    if (!texture) return std::nullopt;
    return engine::Sprite::whole(std::move(texture));
}

std::shared_ptr<engine::WebRequest> FileManager::LoadImgFromURL(const std::string& url,
                                                                PictureCallback callback) {
    std::shared_ptr<engine::WebRequest> request = get(url, true);
    engine::Engine::current().routines().start(deliverPicture(request, std::move(callback)));
    return request;
}

std::shared_ptr<engine::WebRequest> FileManager::download(const std::string& url,
                                                          const std::string& name,
                                                          const std::string& kind) {
    std::shared_ptr<engine::WebRequest> request = startDownload(url, name, kind);
    if (request) engine::Engine::current().routines().start(saveUnlessPresent(request, name, kind));
    return request;
}

std::shared_ptr<engine::WebRequest> FileManager::download(const std::string& url,
                                                          const std::string& name,
                                                          const std::string& kind,
                                                          std::function<void(bool)> callback,
                                                          bool forceSave) {
    std::shared_ptr<engine::WebRequest> request = startDownload(url, name, kind);
    if (!request) return nullptr;
    DebugLog::Log("URL :: " + url);
    engine::Engine::current().routines().start(
        saveAndCallBack(request, name, kind, std::move(callback), forceSave));
    return request;
}

}  // namespace tonkerel
