// The file store: plain file operations on the private data folder and web downloads into it.
// Every operation works on the current engine's data folder; names are checked there
// (engine::DataFolder), so a song id from the network can never reach outside the folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class WebRequest;
}

namespace tonkerel {

class FileManager {
public:
    static bool isFileExist(const std::string& name);
    // The whole file, or "" (with a debug log line) when it cannot be read.
    static std::string loadText(const std::string& name);
    // Writes to a temporary file and renames it over the target; false when any step fails.
    static bool writeText(const std::string& name, const std::string& text);
    static bool writeBytes(const std::string& name, const std::vector<std::uint8_t>& bytes);

    // Starts a background saver that never overwrites an existing file.
    static std::shared_ptr<engine::WebRequest> download(const std::string& url,
                                                        const std::string& name,
                                                        const std::string& kind);
    // Starts a background saver that replaces any existing file and then calls back with true;
    // while the game screen is current it waits, unless forceSave.
    static std::shared_ptr<engine::WebRequest> download(const std::string& url,
                                                        const std::string& name,
                                                        const std::string& kind,
                                                        std::function<void(bool)> callback,
                                                        bool forceSave);
};

}  // namespace tonkerel
