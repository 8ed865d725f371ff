// The game's window: an SDL2 window (portrait 540 x 960 by default, resizable, high-density
// aware, fullscreen on F11) with its renderer, and the bridge from SDL's events to the engine:
// the mouse as finger 0, real touches as fingers 1 and up, keys, typed text, the drawable
// size, pause and resume as focus comes and goes, and the request to quit. Positions reach the
// engine in drawable pixels with the origin at the bottom left. `offscreen` uses SDL's offscreen
// video driver, so pictures and screenshots work with no display at all.
// Depends on SDL2, the engine (input, pause), the renderer and the log.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class Display;
class Engine;
class Input;
class TextMetrics;

struct WindowOptions {
    std::string title = "Tonkerel";
    int width = 540;
    int height = 960;
    bool resizable = true;
    bool highDpi = true;
    bool fullscreen = false;
    // SDL's offscreen video driver: no display needed (headless pictures, tests).
    bool offscreen = false;
    bool forceSoftware = false;
    // Where the DejaVu faces are; empty: the system's folder.
    std::filesystem::path fontFolder;
};

class Window {
public:
    // Null, with a log line, when SDL cannot make the window or its renderer.
    static std::unique_ptr<Window> create(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Hands every waiting SDL event to the engine (input, pause) and the window (F11, size).
    void pollEvents(Engine& engine);
    // Waits until `deadline`, handing each event over the moment it comes (so SDL stamps it as
    // it happens); a press (finger, button or key down) ends the wait early, so its frame
    // answers it at once. True when a press ended it.
    bool waitForInput(Engine& engine, std::chrono::steady_clock::time_point deadline);
    bool quitRequested() const { return quitRequested_; }
    void requestQuit() { quitRequested_ = true; }

    // Fills a draw list for each frame; the scene's side of drawing.
    void setFrameDrawer(std::function<void(DrawList&)> drawer) { drawer_ = std::move(drawer); }
    void setClearColor(const Color& color) { clearColor_ = color; }
    // Asks the frame drawer for the frame, draws it, takes a requested screenshot, presents;
    // a frame that shows nothing new is left out (the renderer counts the ones presented).
    void drawFrame();
    // The next drawFrame() writes what it drew to `path` as a PNG.
    void requestScreenshot(const std::filesystem::path& path) { screenshotPath_ = path; }
    // Draws the frame as it stands and reads it back without showing it; nothing, with a log
    // line, when it cannot be read.
    std::optional<Image> captureFrame();
    // Serves the engine's display from this window until the window is gone: its pictures, and
    // the desktop's clipboard when `clipboard` (an offscreen window has none).
    void serve(Display& display, bool clipboard);
    // Puts text on the desktop's clipboard; false, with a log line, when SDL refuses.
    static bool setClipboardText(const std::string& text);

    Renderer& renderer() { return *renderer_; }
    // SDL's number for the window, which its events carry.
    std::uint32_t id() const { return windowId_; }
    // How the UI measures text: the glyph atlas, with the real fonts.
    TextMetrics& textMetrics();
    // In pixels; larger than the window size on a high-density screen.
    Vec2 drawableSize() const;
    bool fullscreen() const;
    void setFullscreen(bool on);
    bool applicationPaused() const { return paused_; }
    // Brings the window back in front of the player: restored when minimised, raised, focused.
    void raise();

    // Opens an http(s) or mailto address in the user's browser or mail program through SDL
    // (no shell). Anything else is refused with a log line.
    static bool openUrl(const std::string& url);
    static bool isOpenableUrl(std::string_view url);

private:
    // One SDL touch finger as the engine numbers it.
    struct Finger {
        bool active = false;
        std::int64_t touch = 0;
        std::int64_t finger = 0;
    };
    static constexpr int kMaxFingers = 10;

    Window() = default;

    void handle(const SDL_Event& event, Engine& engine);
    void handleWindowEvent(const SDL_Event& event, Engine& engine);
    void handleKey(const SDL_Event& event, Input& input);
    void handleMouse(const SDL_Event& event, Input& input);
    void handleWheel(const SDL_Event& event, Input& input);
    void handleFinger(const SDL_Event& event, Input& input);
    void updatePause(Engine& engine);
    void lose(Engine& engine);
    // Window coordinates to engine pixels: drawable scale, y flipped.
    Vec2 fromWindow(float x, float y) const;
    // A finger's engine id (1 and up), given out on press; -1 when all are taken or unknown.
    int fingerId(std::int64_t touch, std::int64_t finger, bool press);

    SDL_Window* window_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::uint32_t windowId_ = 0;
    bool quitRequested_ = false;
    bool focused_ = true;
    bool minimised_ = false;
    bool paused_ = false;
    bool mouseDown_ = false;
    std::array<Finger, kMaxFingers> fingers_{};
    std::function<void(DrawList&)> drawer_;
    DrawList drawList_;
    Color clearColor_{0.0f, 0.0f, 0.0f, 1.0f};
    std::filesystem::path screenshotPath_;
    Display* served_ = nullptr;
};

}  // namespace engine
