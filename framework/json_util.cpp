#include "framework/json_util.h"

#include <string>

#include "engine/core/log.h"

namespace tonkerel {

int JsonUtil::NestingDepth(std::string_view text, int stopAbove) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) {
                deepest = depth;
                if (deepest > stopAbove) return deepest;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

bool JsonUtil::TryParse(std::string_view text, nlohmann::json& out, std::string* error) {
    out = nullptr;
    if (NestingDepth(text) > kMaxDepth) {
        if (error) *error = "JSON nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    try {
        out = nlohmann::json::parse(text.begin(), text.end());
        return true;
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = e.what();
        out = nullptr;
        return false;
    }
}

nlohmann::json JsonUtil::Parse(std::string_view text) {
    nlohmann::json root;
    std::string error;
    if (!TryParse(text, root, &error)) engine::Log::error("JSON parse failed: " + error);
    return root;
}

}  // namespace tonkerel
