#include "tests/app/play_fixture.h"

#include <cmath>
#include <filesystem>

#include "app/input_feed.h"
#include "app/play_bot.h"
#include "app/shipped_levels.h"
#include "engine/core/scene.h"
#include "gameplay/game_constants.h"
#include "progress/game_data_manager.h"

namespace playtest {

using nlohmann::json;

std::vector<std::string> PlayLog::headlines() const {
    std::vector<std::string> found;
    for (const std::string& text : messages) {
        if (text.rfind("Round ", 0) == 0 || text == "Bonus Time" || text == "Endless") {
            found.push_back(text);
        }
    }
    return found;
}

json note(int noteId, float subSizeY, float length) {
    return {{"note_id", noteId}, {"length", length}, {"sub_size_y", subSizeY}, {"vol", 1}};
}

json cell(int num, float sizeY, std::vector<json> notes, std::vector<json> extraNotes) {
    return {{"num", num},
            {"size_y", sizeY},
            {"notes", json(std::move(notes))},
            {"extra_notes", json(std::move(extraNotes))}};
}

json shortCell(int noteId) {
    return cell(1, 2.7f, {note(noteId)});
}

std::string levelText(int numNote, const std::vector<std::vector<json>>& rows) {
    json segment = {{"speed", 1}, {"notes", json::array()}};
    for (const std::vector<json>& row : rows)
        segment["notes"].push_back(json(row));
    const json level = {{"songName", "Test"}, {"num_note", numNote}, {"track_1", {segment}}};
    return level.dump();
}

std::string shortRows(int count) {
    std::vector<std::vector<json>> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({shortCell(60 + i % 12)});
    return levelText(count, rows);
}

PlayFixture::PlayFixture(std::uint64_t seed) : test(seed) {
    // The piano, the effects and the melody the build made, so a play sounds as in the game;
    // linked, not copied, into this engine's own content folder.
    const std::filesystem::path built = TONKEREL_BUILD_CONTENT_DIR;
    const std::filesystem::path source = TONKEREL_SOURCE_CONTENT_DIR;
    std::error_code ec;
    std::filesystem::create_directory_symlink(built / "Audio", test.contentFolder() / "Audio", ec);
    std::filesystem::create_symlink(source / "bg_music_data.json",
                                    test.contentFolder() / "bg_music_data.json", ec);
}

PlayFixture::~PlayFixture() {
    if (autoplay_) tonkerel::GameConstants::autoplay = false;
}

void PlayFixture::load(const std::string& level) {
    test.writeContent("Level/test.json", level);
    levels_ = std::make_unique<tonkerel::ShippedLevels>(test.engine().resources());
    field = tonkerel::PlayField::build(test.scene());
    controller = field.controller;
    controller->setSongs(levels_.get());
    controller->addObserver(&log);
    field.hub->currentScreen = tonkerel::ScreenType::GAME_SCREEN;
    // One frame so every component has started, then the song, as the game does.
    frame();
    controller->initGame("test");
}

void PlayFixture::autoplay() {
    autoplay_ = true;
    tonkerel::GameConstants::autoplay = true;
}

void PlayFixture::useBot(std::set<int> miss) {
    feed_ =
        std::make_unique<tonkerel::InputFeed>(test.engine().input(), test.engine().time(), kStep);
    auto* bot = test.scene().createObject("PlayBot").addComponent<tonkerel::PlayBot>();
    bot->setup(controller, feed_.get(), true, std::move(miss));
    controller->addObserver(bot);
}

void PlayFixture::frame() {
    if (feed_) feed_->applyPending(*controller);
    test.frame(kStep);
}

void PlayFixture::frames(int count) {
    for (int i = 0; i < count; ++i)
        frame();
}

void PlayFixture::seconds(double span) {
    frames(static_cast<int>(std::lround(span / kStep)));
}

bool PlayFixture::runUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        frame();
    }
    return done();
}

engine::Vec2 PlayFixture::toScreen(engine::Vec3 world) const {
    return field.parts.camera->worldToScreenPoint(world);
}

void PlayFixture::press(int finger, engine::Vec3 world) {
    test.engine().input().pressTouch(finger, toScreen(world), test.engine().time().time());
}

void PlayFixture::move(int finger, engine::Vec3 world) {
    test.engine().input().moveTouch(finger, toScreen(world), test.engine().time().time());
}

void PlayFixture::release(int finger, engine::Vec3 world) {
    test.engine().input().releaseTouch(finger, toScreen(world), test.engine().time().time());
}

void PlayFixture::tap(int finger, engine::Vec3 world) {
    press(finger, world);
    frame();
    release(finger, world);
    frame();
}

engine::Vec3 PlayFixture::on(const Box& box, float relY) const {
    const engine::Vec3 at = box.transform().position();
    return {at.x, at.y + relY, 0.0f};
}

engine::Vec3 PlayFixture::inLane(int lane, const Box& box, float relY) const {
    return {laneX(lane), box.transform().position().y + relY, 0.0f};
}

int PlayFixture::laneOf(const Box& box) const {
    const float x = box.transform().localPosition().x;
    for (int lane = 0; lane < 4; ++lane) {
        if (std::fabs(laneX(lane) - x) < 0.01f) return lane;
    }
    return -1;
}

float PlayFixture::boardY() const {
    return controller->board->transform().position().y;
}

float PlayFixture::bottomY() const {
    return controller->bottomLine->transform().localPosition().y;
}

bool PlayFixture::runUntilNearBottom(const Box& box, float above) {
    return runUntil([&] { return box.transform().position().y <= bottomY() + above; });
}

Box* PlayFixture::box(int index) const {
    for (Box* found : activeBoxes()) {
        if (found->index == index) return found;
    }
    return nullptr;
}

std::vector<Box*> PlayFixture::activeBoxes() const {
    std::vector<Box*> found;
    for (const tonkerel::ObjectPool* pool :
         {&controller->longBoxPool, &controller->shortBoxPool, &controller->bonusBoxPool}) {
        for (const auto& handle : pool->activeObjects()) {
            if (Box* b = handle ? handle->getComponent<Box>() : nullptr) found.push_back(b);
        }
    }
    return found;
}

Box* PlayFixture::loneBoxNearBottom(const nlohmann::json& cell, float above) {
    play(levelText(1, {{cell}}));
    if (!runUntilMoving()) return nullptr;
    Box* lone = box(1);
    return lone && runUntilNearBottom(*lone, above) ? lone : nullptr;
}

}  // namespace playtest
