#include "backend/device_identifier.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "progress/file_manager.h"
#include "protocol/request_signature.h"

namespace tonkerel {
namespace {

constexpr std::size_t kHexDigits = 32;

}  // namespace

std::string DeviceIdentifier::get() {
    if (FileManager::isFileExist(kFileName)) {
        std::string text = FileManager::loadText(kFileName);
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
            text.pop_back();
        if (isWellFormed(text)) return text;
        engine::Log::warning("The device identifier file is damaged; a new identifier is made");
    }
    // The nonce maker gives exactly what an identifier needs: 128 random bits in hex.
    std::string made = protocol::RequestSignature::newNonce();
    if (!FileManager::writeText(kFileName, made + "\n"))
        engine::Log::error("The device identifier could not be kept; this run uses a new one");
    return made;
}

bool DeviceIdentifier::isWellFormed(const std::string& text) {
    return text.size() == kHexDigits && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
           });
}

}  // namespace tonkerel
