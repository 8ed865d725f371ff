#include "engagement/cross_promo_entry.h"

#include <climits>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"

namespace tonkerel {
namespace {

bool isWebAddress(const std::string& text) {
    return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

// Reads one field; false (logged) when it is missing but required or of another type.
class FieldReader {
public:
    explicit FieldReader(const nlohmann::json& entry) : entry_(entry) {}

    bool text(const char* key, bool required, std::string& into) {
        const auto found = entry_.find(key);
        if (found == entry_.end()) return !required || fail(key, "is missing");
        if (!found->is_string()) return fail(key, "is not a text");
        into = found->get<std::string>();
        return true;
    }
    bool integer(const char* key, int& into) {
        const auto found = entry_.find(key);
        if (found == entry_.end()) return fail(key, "is missing");
        if (!found->is_number_integer() || *found < INT_MIN || *found > INT_MAX)
            return fail(key, "is not an integer");
        into = found->get<int>();
        return true;
    }
    bool fail(const char* key, const char* problem) {
        const auto id = entry_.find("id");
        const std::string label = id != entry_.end() && id->is_number_integer()
                                      ? std::string(" ").append(id->dump())
                                      : "";
        engine::Log::warning("Cross-promotion entry" + label + " skipped: \"" + key + "\" " +
                             problem);
        return false;
    }

private:
    const nlohmann::json& entry_;
};

}  // namespace

std::optional<CrossPromoEntry> CrossPromoEntry::parse(const nlohmann::json& entry) {
    if (!entry.is_object()) {
        engine::Log::warning("Cross-promotion entry skipped: not an object");
        return std::nullopt;
    }
    FieldReader read(entry);
    CrossPromoEntry e;
    const bool complete =
        read.integer("id", e.id) && read.text("url", false, e.url) &&
        read.text("img_url", true, e.imgUrl) && read.text("image_id", true, e.imageId) &&
        read.text("name", false, e.name) && read.text("description", false, e.description);
    if (!complete) return std::nullopt;
    if (!e.url.empty() && !isWebAddress(e.url)) {
        read.fail("url", "is not an http(s) address");
        return std::nullopt;
    }
    if (!isWebAddress(e.imgUrl)) {
        read.fail("img_url", "is not an http(s) address");
        return std::nullopt;
    }
    if (e.imageId.empty() || !engine::DataFolder::isSafeName(e.pictureFile())) {
        read.fail("image_id", "is not a plain file name");
        return std::nullopt;
    }
    return e;
}

}  // namespace tonkerel
