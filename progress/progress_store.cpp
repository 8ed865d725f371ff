#include "progress/progress_store.h"

#include <limits>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/preferences.h"

namespace tonkerel {

ProgressStore::ProgressStore(engine::Engine& engine) : engine_(&engine) {}

ProgressStore ProgressStore::current() {
    return ProgressStore(engine::Engine::current());
}

engine::Preferences* ProgressStore::preferences(const std::string& key) const {
    if (engine_->hasPreferences()) return &engine_->preferences();
    // Without a store the game still plays; progress is simply not kept this run.
    engine::Log::warning("Progress: no preferences store, \"" + key + "\" not kept");
    return nullptr;
}

int ProgressStore::getInt(const std::string& key, int def) const {
    engine::Preferences* store = preferences(key);
    return store ? store->getInt(key, def) : def;
}

std::string ProgressStore::getString(const std::string& key, const std::string& def) const {
    engine::Preferences* store = preferences(key);
    return store ? store->getString(key, def) : def;
}

std::vector<std::string> ProgressStore::getList(const std::string& key) const {
    return splitList(getString(key));
}

bool ProgressStore::setInt(const std::string& key, int value) const {
    engine::Preferences* store = preferences(key);
    return store && store->setInt(key, value);
}

bool ProgressStore::setString(const std::string& key, const std::string& value) const {
    engine::Preferences* store = preferences(key);
    return store && store->setString(key, value);
}

bool ProgressStore::deleteKey(const std::string& key) const {
    engine::Preferences* store = preferences(key);
    return store && store->deleteKey(key);
}

std::vector<std::string> ProgressStore::splitList(const std::string& text) {
    std::vector<std::string> ids;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        std::size_t end = text.find(',', begin);
        if (end == std::string::npos) end = text.size();
        // An empty id can only come from a damaged list; no song is named "".
        if (end > begin) ids.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return ids;
}

int ProgressStore::saturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

}  // namespace tonkerel
