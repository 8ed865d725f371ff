// One row of a leaderboard list: a player's name and two numbers (the rank in front, the score
// at the end, in the row build() lays out). A list shows and hides rows as it fills them, and
// marks the player's own row. Depends on the engine's UI.
#pragma once

#include <string_view>

#include "engine/core/component.h"

namespace engine {
class GameObject;
class Text;
class UiImage;
}  // namespace engine

namespace tonkerel {

class RankInfoRow : public engine::Component {
public:
    // Any may be null in a layout that does without it.
    struct Parts {
        engine::Text* name = nullptr;
        engine::Text* first = nullptr;
        engine::Text* second = nullptr;
        // The face that changes when the row is the player's own.
        engine::UiImage* card = nullptr;
    };

    // A row filling `parent`: a dark rounded card, the rank in a badge, the name, the score.
    static RankInfoRow& build(engine::GameObject& parent, const char* name = "RankInfoRow");

    void setParts(const Parts& parts) { parts_ = parts; }
    const Parts& parts() const { return parts_; }

    void setPlayerRankInfo(std::string_view name, int first, int second);
    // The same with the numbers already written out (a list groups their thousands).
    void setPlayerRankTexts(std::string_view name, std::string_view first, std::string_view second);
    void setVisible(bool visible);
    // The player's own row stands out in gold.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }

private:
    Parts parts_;
    bool highlighted_ = false;
};

}  // namespace tonkerel
