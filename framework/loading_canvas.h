// What the two loading screens share: a percentage that creeps up by a small random step each
// frame (nothing on most frames, up to 5 on a few), never past 99 until the load is over and
// EndLoading() sets 100, shown as "57%" and, when the template has one, as a bar's fill. The
// steps come from the canvas's own random source, so a loading screen draws nothing from the
// game's seeded one and a headless run plays the same with it as without.
// Depends on the engine's canvas, Text and UiImage.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/random.h"

namespace engine {
class GameObject;
class Scene;
class Text;
class UiImage;
}  // namespace engine

namespace tonkerel {

class LoadingCanvas : public engine::Component {
public:
    static constexpr std::array<int, 18> kSteps{0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                0, 0, 0, 0, 1, 2, 3, 4, 5};
    static constexpr int kHighestBeforeEnd = 99;
    static constexpr float kEndSeconds = 0.2f;

    engine::Text* loadingText = nullptr;
    engine::UiImage* progressBar = nullptr;
    int progress = 0;
    std::string suffix = "%";

    // One frame's creep, then the text.
    void creep();
    // The percentage into the label (and the bar), when it changed.
    void showText();
    void seedCreep(std::uint64_t seed) { random_.reseed(seed); }

protected:
    // A template's root at the scene's root: a canvas of its own at `sortOrder`, scaled halfway
    // between the screen's width and height.
    static engine::GameObject& canvasRoot(engine::Scene& scene, const char* name, int sortOrder);

    void update() override { creep(); }

private:
    engine::Random random_{0x10AD};
    int shown_ = -1;
    std::string text_;
};

}  // namespace tonkerel
