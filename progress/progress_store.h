// Typed access to the preferences store for the player's progress: integers, texts and id lists
// ("a,b,c"; "" is the empty list). Reads never fail: a missing store, a missing key or a value of
// another type gives the caller's default. Writes go straight to the store, which commits each
// one before it returns. Depends on engine::Preferences and the engine log.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Engine;
class Preferences;
}  // namespace engine

namespace tonkerel {

class ProgressStore {
public:
    explicit ProgressStore(engine::Engine& engine);
    // The current engine's store: for static helpers that have no scene object to ask.
    static ProgressStore current();

    int getInt(const std::string& key, int def) const;
    std::string getString(const std::string& key, const std::string& def = "") const;
    // The ids of the stored list in order; empty ids (from "a,,b" or a trailing comma) dropped.
    std::vector<std::string> getList(const std::string& key) const;

    bool setInt(const std::string& key, int value) const;
    bool setString(const std::string& key, const std::string& value) const;

    bool deleteKey(const std::string& key) const;

    static std::vector<std::string> splitList(const std::string& text);
    // a + b held to the int range: a counter at its limit stays there instead of wrapping.
    static int saturatingAdd(int a, int b);

private:
    // Null (with a log line) when the engine could not open its preferences file.
    engine::Preferences* preferences(const std::string& key) const;

    engine::Engine* engine_;
};

}  // namespace tonkerel
