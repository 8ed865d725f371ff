// The file store: plain file operations on the private data folder and web downloads into it,
// and pictures from either made into run-time textures. Every operation works on the current
// engine's data folder; names are checked there (engine::DataFolder), so a song id from the
// network can never reach outside the folder. Pictures are PNG or JPEG, capped in bytes and
// pixels, since their addresses come from the network.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "framework/network_picture.h"

namespace engine {
class RawImage;
class Texture;
class WebRequest;
}  // namespace engine

namespace tonkerel {

class FileManager {
public:
    // A picture larger than this, as downloaded or as pixels, is refused with a log line.
    static constexpr std::size_t kMaxImageBytes = NetworkPicture::kMaxBytes;
    static constexpr std::int64_t kMaxImagePixels = NetworkPicture::kMaxPixels;

    static bool isFileExist(const std::string& name);
    // The whole file, or "" (with a debug log line) when it cannot be read.
    static std::string loadText(const std::string& name);
    // Writes to a temporary file and renames it over the target; false when any step fails.
    static bool writeText(const std::string& name, const std::string& text);
    static bool writeBytes(const std::string& name, const std::vector<std::uint8_t>& bytes);

    // The picture in the file, shown by `rawImage` as a new texture; false (logged) when the
    // file is missing, empty or no picture, and the image is left as it was.
    static bool loadImage(engine::RawImage& rawImage, const std::string& name);
    // The picture in the file as a sprite over the whole texture, pivot in the middle; nothing
    // (logged) when the file is missing, empty or no picture.
    static std::optional<engine::Sprite> loadSprite(const std::string& name);
    // Fetches a picture in the background and calls back with its texture on the main thread;
    // a failed request or bytes that are no picture are logged and never call back.
    using PictureCallback = std::function<void(std::shared_ptr<const engine::Texture>)>;
    static std::shared_ptr<engine::WebRequest> LoadImgFromURL(const std::string& url,
                                                              PictureCallback callback);

    // Starts a background saver that never overwrites an existing file. Kind "json" stores the
    // bytes as they came, "image" the picture re-encoded as PNG, any other kind nothing.
    static std::shared_ptr<engine::WebRequest> download(const std::string& url,
                                                        const std::string& name,
                                                        const std::string& kind);
    // Starts a background saver that replaces any existing file and then calls back with
    // whether it stored it (false for a picture that is not one); while the game screen is
    // current it waits, unless forceSave. A failed request never calls back.
    static std::shared_ptr<engine::WebRequest> download(const std::string& url,
                                                        const std::string& name,
                                                        const std::string& kind,
                                                        std::function<void(bool)> callback,
                                                        bool forceSave);
};

}  // namespace tonkerel
