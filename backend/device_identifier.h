// The device's unique identifier: the user name of its backend account and the seed of its key
// choice. A desktop has none of its own, so the first run makes one (128 random bits as 32 hex
// digits) and keeps it in the data folder for every later run. Depends on the file store.
#pragma once

#include <string>

namespace tonkerel {

class DeviceIdentifier {
public:
    static constexpr const char* kFileName = "device_id";

    // The kept identifier, made and kept first when there is none (or the file is damaged).
    // When it cannot be kept, the new one still serves this run, with an error line.
    static std::string get();
    static bool isWellFormed(const std::string& text);
};

}  // namespace tonkerel
