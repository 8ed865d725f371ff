// One row of a leaderboard list: a player's name and two numbers (the rank in front, the score
// at the end, in the row build() lays out). A list shows and hides rows as it fills them.
// Depends on the engine's UI.
#pragma once

#include <string_view>

#include "engine/core/component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace tonkerel {

class RankInfoRow : public engine::Component {
public:
    // Any may be null in a layout that does without it.
    struct Parts {
        engine::Text* name = nullptr;
        engine::Text* first = nullptr;
        engine::Text* second = nullptr;
    };

    // A row filling `parent`: a dark rounded card, the rank in a badge, the name, the score.
    static RankInfoRow& build(engine::GameObject& parent, const char* name = "RankInfoRow");

    void setParts(const Parts& parts) { parts_ = parts; }
    const Parts& parts() const { return parts_; }

    void setPlayerRankInfo(std::string_view name, int first, int second);
    void setVisible(bool visible);

private:
    Parts parts_;
};

}  // namespace tonkerel
