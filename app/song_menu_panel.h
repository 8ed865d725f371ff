// The main menu's song panel: a full-screen panel over the game screen with the game's title at
// the top and every catalogue song below it, in catalogue order, in a scrolling list that makes
// only the rows in sight (one SongCellView each). An unlocked song's play control calls onPlay;
// a locked song shows its lock. It is the list's data source and reads the catalogue and the
// progress store again on refresh(), which runs each time the panel is shown.
// Depends on the engine's UI, SongCellView, SongCatalogue and GameDataManager.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/list_data_source.h"
#include "progress/song.h"

namespace engine {
class GameObject;
class RecyclingListView;
class Text;
class TextMetrics;
}  // namespace engine

namespace tonkerel {

class GameDataManager;
class SongCatalogue;

class SongMenuPanel : public engine::Component, public engine::ListDataSource {
public:
    static constexpr float kRowHeight = 168.0f;

    // Laid out under `canvas` as "MenuPanel", hidden; the catalogue and the hub must outlive it.
    static SongMenuPanel& build(engine::GameObject& canvas, SongCatalogue& catalogue,
                                GameDataManager& hub);

    // A song's play control was pressed.
    std::function<void(const std::string& songId)> onPlay;

    // Reads the catalogue and every song's progress again and redraws the rows in sight,
    // keeping the scroll position.
    void refresh();
    // How the rows measure their titles to fit; null for the fixed estimate.
    void setTextMetrics(const engine::TextMetrics* metrics) { metrics_ = metrics; }

    const std::vector<Song>& songs() const { return songs_; }
    engine::RecyclingListView* list() const { return list_; }

    int numberOfCells(engine::RecyclingListView& list) override;
    float cellSize(engine::RecyclingListView& list, int row) override;
    engine::GameObject* cellView(engine::RecyclingListView& list, int row,
                                 engine::GameObject* reused) override;

protected:
    void onEnable() override;
    void lateUpdate() override;

private:
    void play(const std::string& songId) const;
    void showUnlockedCount();

    SongCatalogue* catalogue_ = nullptr;
    GameDataManager* hub_ = nullptr;
    engine::RecyclingListView* list_ = nullptr;
    engine::Text* subtitle_ = nullptr;
    const engine::TextMetrics* metrics_ = nullptr;
    std::vector<Song> songs_;
    bool refreshPending_ = false;
};

}  // namespace tonkerel
