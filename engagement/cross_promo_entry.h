// One cross-promotion entry of the login answer's "list_ads", read from its JSON object. Every
// field is checked: a missing or wrong-typed one, an address that is not http(s) or a picture
// name that is no plain file name gives nothing and one log line naming the entry and the field.
// Depends on nlohmann::json and the engine log.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tonkerel {

struct CrossPromoEntry {
    int id = 0;
    // Empty when the entry has none: a tap then opens an empty address.
    std::string url;
    std::string imgUrl;
    std::string imageId;
    std::string name;
    std::string description;

    static std::optional<CrossPromoEntry> parse(const nlohmann::json& entry);
    // The picture's name in the file store.
    std::string pictureFile() const { return imageId + ".png"; }
};

}  // namespace tonkerel
