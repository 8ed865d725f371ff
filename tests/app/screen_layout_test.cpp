// Every screen laid out whole at every window shape the game meets, from a small phone window
// to a 4K monitor and a 21:9 one: each shown control lies inside the window (and under a notch,
// inside the safe area), the banner covers none, no two controls that can be reached overlap,
// no text is too small to read, and in play the field stays in the middle with the score, the
// stars and the song beside it once the window is wide enough for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_loading_screen.h"
#include "app/main_scene.h"
#include "app/pause_panel.h"
#include "app/play_modes.h"
#include "app/practice_summary.h"
#include "app/settings_screen.h"
#include "app/song_menu_panel.h"
#include "engagement/cross_promo_ads.h"
#include "engagement/house_ads.h"
#include "engagement/house_banner_strip.h"
#include "engagement/rating_prompt.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_graphic.h"
#include "framework/alpha_loading_canvas.h"
#include "framework/popup_window/popup_window_manager.h"
#include "framework/popup_window/simple_message_popup_window.h"
#include "framework/scene_loading_canvas.h"
#include "gameplay/game_constants.h"
#include "screens/leaderboard_controller.h"
#include "screens/main_menu_controller.h"
#include "screens/safe_area_header.h"
#include "tests/app/main_scene_fixture.h"

namespace {

using engine::GameObject;
using engine::RectF;
using engine::Vec2;

// The smallest words and figures a player can read at arm's length, and the smallest mark (a
// star, a dot, an arrow) that still shows what it is, in screen pixels.
constexpr float kReadablePixels = 9.0f;
constexpr float kVisibleMarkPixels = 7.0f;

bool hasWords(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

struct Shape {
    int width;
    int height;
    bool notch = false;
};

std::string nameOf(const Shape& shape);
void PrintTo(const Shape& shape, std::ostream* out) {
    *out << nameOf(shape);
}

std::string nameOf(const Shape& shape) {
    return std::to_string(shape.width) + "x" + std::to_string(shape.height) +
           (shape.notch ? "_notch" : "");
}

bool intersects(const RectF& a, const RectF& b, float slack = 0.5f) {
    return a.x + slack < b.x + b.w && b.x + slack < a.x + a.w && a.y + slack < b.y + b.h &&
           b.y + slack < a.y + a.h;
}

bool inside(const RectF& inner, const RectF& outer, float slack = 1.0f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}

RectF cut(const RectF& a, const RectF& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

std::string describe(const RectF& r) {
    std::ostringstream out;
    out << "(" << r.x << ", " << r.y << " " << r.w << "x" << r.h << ")";
    return out.str();
}

std::string path(const GameObject& object) {
    std::string name = object.name();
    for (const GameObject* up = object.parent(); up && up->parent(); up = up->parent())
        name = up->name() + "/" + name;
    return name;
}

// What a canvas shows, in screen pixels from the top left: its controls and its texts, each cut
// by the masks above it.
struct Shown {
    struct Control {
        GameObject* object;
        RectF rect;
    };
    struct Label {
        engine::Text* text;
        RectF rect;
        float pixels;
    };
    std::vector<Control> controls;
    std::vector<Label> labels;
};

void collect(engine::Canvas& canvas, GameObject& object, const engine::RectLayout& layout,
             const RectF& clip, Shown& shown) {
    const RectF rect = canvas.toScreen(layout.rect);
    const RectF visible = cut(rect, clip);
    // Wholly off the window (a sheet parked below it) or cut away by a mask: not shown.
    const RectF onWindow = cut(visible, {0.0f, 0.0f, canvas.screenSize().x, canvas.screenSize().y});
    const bool showing = onWindow.w > 0.5f && onWindow.h > 0.5f;
    for (const auto& component : object.components()) {
        if (!component->isActiveAndEnabled() || !showing) continue;
        if (dynamic_cast<engine::Selectable*>(component.get()))
            shown.controls.push_back({&object, visible});
        auto* text = dynamic_cast<engine::Text*>(component.get());
        if (text && !text->text().empty() && text->color.a > 0.05f)
            shown.labels.push_back(
                {text, visible, text->fontSize * canvas.scaleFactor() * layout.scale.y});
    }
    const engine::RectMask* mask = object.getComponent<engine::RectMask>();
    const RectF inner = mask && mask->isActiveAndEnabled() ? cut(clip, rect) : clip;
    for (GameObject* child : object.children()) {
        if (!child->activeSelf() || child->getComponent<engine::Canvas>()) continue;
        if (engine::RectTransform* childRect = engine::RectTransform::of(*child))
            collect(canvas, *child, childRect->layoutIn(layout), inner, shown);
    }
}

// The object's rectangle in screen pixels, through the canvas it is drawn on.
RectF onScreen(GameObject& object) {
    GameObject* root = &object;
    while (root->parent() && !root->getComponent<engine::Canvas>())
        root = root->parent();
    const engine::Canvas* canvas = root->getComponent<engine::Canvas>();
    const engine::RectTransform* rect = engine::RectTransform::of(object);
    return canvas && rect ? canvas->toScreen(rect->rectInCanvas()) : RectF{};
}

// The screen an object belongs to: its ancestor right under the canvas.
GameObject& layerOf(GameObject& object) {
    GameObject* layer = &object;
    while (layer->parent() && layer->parent()->parent() &&
           !layer->parent()->getComponent<engine::Canvas>())
        layer = layer->parent();
    return *layer;
}

bool within(const GameObject* object, const GameObject& root) {
    for (; object; object = object->parent())
        if (object == &root) return true;
    return false;
}

class ScreenLayoutTest : public scenetest::MainSceneFixture,
                         public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        shape_ = GetParam();
        screen_ = {0.0f, 0.0f, static_cast<float>(shape_.width), static_cast<float>(shape_.height)};
        safe_ = screen_;
        // The notch's strip at the top; the banner keeps the foot of the screen.
        if (shape_.notch) {
            const RectF area = tonkerel::SafeAreaHeader::kNotchedSafeArea;
            const float top = screen_.h - area.y - area.h;
            safe_ = {0.0f, top, screen_.w, screen_.h - top};
        }
        startEngine().input().screenSize = {screen_.w, screen_.h};
        tonkerel::MainSceneOptions options;
        options.screenHasNotch = shape_.notch;
        buildScene(options);
        frame();
        main->menu->showMainMenu();
        runFor(0.3);
    }

    RectF bannerRect() {
        const tonkerel::HouseBannerStrip* banner = tonkerel::HouseAds::banner(*main->ads);
        if (!banner || !banner->isVisible()) return {};
        return onScreen(*banner->strip());
    }

    // The graphic a finger at this screen point lands on, the top canvas first; the banner's
    // canvas is left out (it is checked on its own).
    engine::UiGraphic* hitAt(Vec2 point) {
        std::vector<engine::Canvas*> canvases;
        engine::Canvas::collectInOrder(engine->scene(), canvases);
        const tonkerel::HouseBannerStrip* banner = tonkerel::HouseAds::banner(*main->ads);
        const GameObject* bannerCanvas =
            banner && banner->strip() ? banner->strip()->parent() : nullptr;
        for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
            if (&(*it)->gameObject() == bannerCanvas) continue;
            const Vec2 canvasPoint = (*it)->screenToCanvas({point.x, screen_.h - point.y});
            if (engine::UiGraphic* hit = (*it)->raycast(canvasPoint)) return hit;
        }
        return nullptr;
    }

    // Whether a later screen with a backdrop over the whole window stands over the object's own.
    bool underAModalScreen(GameObject& object) {
        // Its backdrop, or the header and body that cover the window between them.
        const auto takesTheWindow = [this](GameObject& layer) {
            float covered = 0.0f;
            const auto add = [&covered](GameObject& part) {
                const auto* graphic = part.getComponent<engine::UiGraphic>();
                if (!graphic || !graphic->raycastTarget || !part.activeInHierarchy()) return;
                const RectF rect = onScreen(part);
                covered += rect.w * rect.h;
            };
            add(layer);
            for (GameObject* part : layer.children()) {
                add(*part);
                for (GameObject* inner : part->children())
                    add(*inner);
            }
            return covered >= 0.8f * screen_.w * screen_.h;
        };
        GameObject& own = layerOf(object);
        GameObject* root = own.parent();
        bool later = false;
        for (GameObject* layer : root->children()) {
            if (layer == &own)
                later = true;
            else if (later && layer->activeSelf() && takesTheWindow(*layer))
                return true;
        }
        std::vector<engine::Canvas*> canvases;
        engine::Canvas::collectInOrder(engine->scene(), canvases);
        later = false;
        for (engine::Canvas* canvas : canvases) {
            if (&canvas->gameObject() == root) {
                later = true;
                continue;
            }
            if (!later) continue;
            for (GameObject* layer : canvas->gameObject().children())
                if (layer->activeSelf() && takesTheWindow(*layer)) return true;
        }
        return false;
    }

    Shown shown() {
        Shown all;
        std::vector<engine::Canvas*> canvases;
        engine::Canvas::collectInOrder(engine->scene(), canvases);
        for (engine::Canvas* canvas : canvases) {
            const engine::RectLayout layout = canvas->refreshLayout();
            collect(*canvas, canvas->gameObject(), layout, {-1e6f, -1e6f, 2e6f, 2e6f}, all);
        }
        return all;
    }

    // Checks the screen now shown; `what` names it in failures.
    void expectWhole(const std::string& what) {
        SCOPED_TRACE(what + " at " + nameOf(shape_));
        const Shown now = shown();
        const RectF banner = bannerRect();
        std::vector<Shown::Control> reachable;
        const float screenArea = screen_.w * screen_.h;
        for (const Shown::Control& control : now.controls) {
            // A dim backdrop that closes its screen when touched is the whole screen by design.
            if (control.rect.w * control.rect.h >= 0.8f * screenArea) continue;
            const Vec2 centre{control.rect.x + control.rect.w / 2.0f,
                              control.rect.y + control.rect.h / 2.0f};
            engine::UiGraphic* hit = hitAt(centre);
            if (!hit) continue;
            if (!within(&hit->gameObject(), *control.object)) {
                // A screen over the whole window hides those under it; anything else in the way
                // is an overlap.
                if (underAModalScreen(*control.object)) continue;
                ADD_FAILURE() << path(*control.object) << " " << describe(control.rect)
                              << " is covered by " << path(hit->gameObject()) << " "
                              << describe(onScreen(hit->gameObject()));
                continue;
            }
            reachable.push_back(control);
        }
        for (const Shown::Control& control : reachable) {
            EXPECT_TRUE(inside(control.rect, screen_))
                << path(*control.object) << " " << describe(control.rect) << " leaves the window";
            EXPECT_TRUE(inside(control.rect, safe_))
                << path(*control.object) << " " << describe(control.rect)
                << " leaves the safe area";
            EXPECT_FALSE(banner.w > 0.0f && intersects(control.rect, banner))
                << "the banner " << describe(banner) << " covers " << path(*control.object) << " "
                << describe(control.rect);
        }
        for (std::size_t i = 0; i < reachable.size(); ++i) {
            for (std::size_t j = i + 1; j < reachable.size(); ++j) {
                const Shown::Control& a = reachable[i];
                const Shown::Control& b = reachable[j];
                if (within(a.object, *b.object) || within(b.object, *a.object)) continue;
                EXPECT_FALSE(intersects(a.rect, b.rect, 1.0f))
                    << path(*a.object) << " " << describe(a.rect) << " overlaps " << path(*b.object)
                    << " " << describe(b.rect);
            }
        }
        for (const Shown::Label& label : now.labels) {
            if (!inside(label.rect, screen_, 2.0f) && !intersects(label.rect, screen_)) continue;
            EXPECT_GE(label.pixels,
                      hasWords(label.text->text()) ? kReadablePixels : kVisibleMarkPixels)
                << path(label.text->gameObject()) << " \"" << label.text->text() << "\" is "
                << label.pixels << " px";
            EXPECT_TRUE(inside(label.rect, safe_, 2.0f))
                << path(label.text->gameObject()) << " \"" << label.text->text() << "\" "
                << describe(label.rect) << " leaves the window or its safe area";
        }
    }

    // In play: the lanes keep the middle, clear of the banner and of a notch, and on a window at
    // least 4:3 wide the score, its stars and the song line stand beside them, else over them.
    void expectFieldAndItsTexts() {
        SCOPED_TRACE("the field at " + nameOf(shape_));
        const engine::Camera& camera = *main->field.parts.camera;
        const float half = tonkerel::GameConstants::kVisibleWidth * 0.5f;
        const float left = camera.worldToScreenPoint({-half, 0.0f, 0.0f}).x;
        const float right = camera.worldToScreenPoint({half, 0.0f, 0.0f}).x;
        EXPECT_NEAR((left + right) * 0.5f, screen_.w * 0.5f, 1.0f);
        EXPECT_LE(right - left, screen_.w + 1.0f);
        const auto fromTop = [&](GameObject* line) {
            return screen_.h - camera.worldToScreenPoint(line->transform().position()).y;
        };
        const RectF banner = bannerRect();
        // A strip across the foot of the window, as tall as a phone's banner is for its width.
        ASSERT_GE(banner.h, 24.0f);
        EXPECT_LE(banner.h, 0.08f * screen_.h);
        EXPECT_NEAR(banner.w, screen_.w, 1.0f);
        EXPECT_NEAR(banner.y + banner.h, screen_.h, 1.0f);
        EXPECT_LT(fromTop(main->field.parts.bottomLine), banner.y)
            << "the line boxes fail at is above the banner";
        EXPECT_GE(fromTop(main->field.parts.topLine), safe_.y - 1.0f)
            << "boxes come in below a notch";

        const bool wide = screen_.w >= screen_.h * 4.0f / 3.0f - 1.0f;
        std::vector<GameObject*> texts{&main->field.scoreText->gameObject(),
                                       &main->field.songNameText->gameObject()};
        for (GameObject* mark : main->field.parts.starMarks)
            texts.push_back(mark);
        for (GameObject* text : texts) {
            const RectF rect = onScreen(*text);
            EXPECT_TRUE(inside(rect, safe_)) << path(*text) << " " << describe(rect);
            EXPECT_FALSE(intersects(rect, banner)) << path(*text) << " " << describe(rect);
            if (wide) {
                EXPECT_TRUE(rect.x + rect.w <= left + 1.0f || rect.x >= right - 1.0f)
                    << path(*text) << " " << describe(rect) << " is not beside the lanes " << left
                    << ".." << right;
            } else {
                EXPECT_TRUE(rect.x >= left - 1.0f && rect.x + rect.w <= right + 1.0f)
                    << path(*text) << " " << describe(rect) << " is not over the lanes " << left
                    << ".." << right;
            }
        }
    }

    Shape shape_;
    RectF screen_;
    RectF safe_;
};

TEST_P(ScreenLayoutTest, EveryMenuScreenLaysOutWhole) {
    expectWhole("the main menu");

    main->songMenu->searchField()->setText("little");
    runFor(1.3);
    expectWhole("the song list searched");
    main->songMenu->searchField()->setText("");
    frame();

    for (engine::Button* opener : {main->menuLayout.shopButton, main->menuLayout.tutorialButton}) {
        opener->click();
        runFor(0.4);
        expectWhole(opener->gameObject().name());
        back();
        runFor(0.4);
    }
    main->ranks.controller->showLeaderboard();
    runFor(0.4);
    expectWhole("the ranks");
    back();
    runFor(0.4);

    main->menuLayout.settingsButton->click();
    frame();
    expectWhole("the settings");
    main->playerSettings.screen->openCalibration();
    frame();
    expectWhole("the calibration");
    back();
    tonkerel::GameSettings larger = main->playerSettings.current();
    larger.uiScale = tonkerel::GameSettings::kMaxUiScale;
    main->playerSettings.use(larger);
    frame();
    expectWhole("the settings at the largest menu size");
    back();
    frame();
    expectWhole("the main menu at the largest menu size");
    larger.uiScale = 1.0f;
    main->playerSettings.use(larger);
    frame();

    main->promo.ads->parts().panel->setActive(true);
    frame();
    expectWhole("the other game's card");
    main->promo.ads->parts().panel->setActive(false);

    for (GameObject* notice : {main->menuLayout.bannedNotice, main->menuLayout.updateNotice}) {
        notice->setActive(true);
        frame();
        expectWhole(notice->name());
        notice->setActive(false);
    }

    using Dorvane::GameComponent::Common::UI::PopupWindow::SimpleMessagePopupWindow;
    main->popups->Get<SimpleMessagePopupWindow>()->Show(
        "Ranks", "The online service cannot be reached", true);
    runFor(0.7);
    expectWhole("a message");
    back();
    runFor(0.7);

    tonkerel::MainScene::showToast("Download fail, please check your network and try again!");
    runFor(0.3);
    expectWhole("a toast");

    tonkerel::AlphaLoadingCanvas::Instance()->StartLoading();
    frame();
    expectWhole("the picture's loading overlay");
    tonkerel::GameLoadingScreen::start();
    frame();
    expectWhole("the loading screen");
}

TEST_P(ScreenLayoutTest, TheGameScreenAndItsDialogsLayOutWhole) {
    main->menu->loadNewGame(main->firstSongId());
    runFor(0.5);
    expectWhole("the game before the start");

    main->field.controller->pressStart();
    runFor(2.0);
    for (GameObject* mark : main->field.parts.starMarks)
        mark->setActive(true);
    frame();
    expectWhole("the game in play");
    expectFieldAndItsTexts();

    main->dialogs.controller->showRevivalDialog("Twinkle, Twinkle, Little Star", 1234, 2345, 2,
                                                1.5f);
    runFor(0.8);
    expectWhole("the revival offer");
    main->dialogs.controller->hideRevivalDialog();
    main->dialogs.controller->showGameResult("Twinkle, Twinkle, Little Star", 1234, 2345, 2, 1.5f);
    runFor(2.5);
    expectWhole("the result");

    bool asked = false;
    main->rating.prompt->onEvent = [&asked](const char* what) {
        asked = std::string(what) == "shown";
    };
    for (int i = 0; i < 40 && !asked; ++i)
        main->rating.prompt->RandomShow();
    ASSERT_TRUE(asked);
    runFor(0.7);
    expectWhole("the rating prompt over the result");

    const std::vector<tonkerel::Song>& songs = main->catalogue->listSongsFromData();
    main->menu->setUnlockSongId(songs.at(1).id);
    main->menu->checkAndShowUnlockSong();
    runFor(0.8);
    expectWhole("the unlock screen over the rating prompt");
}

TEST_P(ScreenLayoutTest, ASongsOwnMenuThePauseAndThePracticeSummaryLayOutWhole) {
    const std::string song = main->firstSongId();
    main->playModes->openSongMenu(song);
    frame();
    expectWhole("a song's own menu");
    back();
    frame();

    // The last section, so the practice is soon over.
    main->playModes->practice(song, 1.0f, 99);
    tonkerel::GameController& game = *main->field.controller;
    game.pressStart();
    runFor(5.0);
    game.pauseGame();
    frame();
    expectWhole("the pause panel");
    game.resumeFromPause();
    const auto* summary =
        game.scene().find("PracticeRoot")->getComponent<tonkerel::PracticeSummary>();
    for (int i = 0; i < 60 * 90 && !summary->isShown(); ++i)
        frame();
    ASSERT_TRUE(summary->isShown());
    expectWhole("the practice summary");
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenLayoutTest,
                         ::testing::Values(Shape{300, 500}, Shape{360, 640}, Shape{540, 960},
                                           Shape{1125, 2436, true}, Shape{768, 1024},
                                           Shape{1024, 768}, Shape{1280, 720}, Shape{1920, 1080},
                                           Shape{2560, 1080}, Shape{3840, 2160}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return nameOf(info.param);
                         });

}  // namespace
