// The main menu's song panel laid out in code: a full-screen panel over the game screen with the
// game's title at the top, a line that counts what the list shows, the search field with its two
// switches (search titles, search singers), the scrolling song list with its notice row, and a
// slim scroll bar beside the list. SongListController on the panel's object runs it all; the
// panel only builds the pieces, keeps a long search text showing its end, and keeps the count
// line current. Hidden until the menu shows it.
// Depends on the engine's UI, SongListController and SongCellView.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "screens/song_list_controller.h"

namespace engine {
class GameObject;
class InputField;
class RecyclingListView;
class Slider;
class Text;
class TextMetrics;
class Toggle;
}  // namespace engine

namespace tonkerel {

class SongMenuPanel : public engine::Component {
public:
    // The list is drawn to a 1080-unit-wide design; the canvas is 640 units wide.
    static constexpr float kListUnit = 640.0f / 1080.0f;
    static constexpr float kHeaderHeight = 292.0f;
    static constexpr int kSearchCharacterLimit = 64;

    // Laid out under `canvas` as "MenuPanel", hidden; the services must outlive it. The list
    // ends `bottomRoom` canvas units above the bottom, for what the menu puts there.
    static SongMenuPanel& build(engine::GameObject& canvas,
                                const SongListController::Services& services,
                                float bottomRoom = 0.0f);

    SongListController& controller() const { return *controller_; }
    engine::RecyclingListView* list() const { return list_; }
    engine::InputField* searchField() const { return searchField_; }
    engine::Toggle* searchBySongName() const { return byName_; }
    engine::Toggle* searchBySinger() const { return bySinger_; }
    engine::Slider* slider() const { return slider_; }
    engine::Text* countLine() const { return countLine_; }

    // How the rows and the search text are measured; null for the fixed estimate.
    void setTextMetrics(const engine::TextMetrics* metrics);

protected:
    void lateUpdate() override;

private:
    void showCount();
    void keepSearchEndInSight();

    SongListController* controller_ = nullptr;
    engine::RecyclingListView* list_ = nullptr;
    engine::InputField* searchField_ = nullptr;
    engine::Text* searchText_ = nullptr;
    engine::Toggle* byName_ = nullptr;
    engine::Toggle* bySinger_ = nullptr;
    engine::Slider* slider_ = nullptr;
    engine::Text* countLine_ = nullptr;
    const engine::TextMetrics* metrics_ = nullptr;
    // The search text last fitted, and what the field shows of it.
    std::string fittedFrom_;
    std::string fittedSearch_;
    // What the count line shows now, so it is only rewritten on a change.
    int shownKind_ = -1;
    int shownCount_ = -1;
};

}  // namespace tonkerel
