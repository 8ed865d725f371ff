// Window on SDL2. The video subsystem is started and stopped with the window (SDL counts the
// starts), so tests can open one window after another, each on the driver it asks for.
#include "engine/platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"

namespace engine {
namespace {

// SDL stamps in whole milliseconds: the event came some time within that one.
double secondsOf(const SDL_Event& event) {
    return (static_cast<double>(event.common.timestamp) + 0.5) / 1000.0;
}

Key keyFromSdl(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    }
    if (code >= SDLK_0 && code <= SDLK_9) {
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (code - SDLK_0));
    }
    switch (code) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_F11:
            return Key::F11;
        case SDLK_F3:
            return Key::F3;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return Key::Shift;
        default:
            return Key::Unknown;
    }
}

bool isPress(const SDL_Event& event) {
    return event.type == SDL_FINGERDOWN || event.type == SDL_MOUSEBUTTONDOWN ||
           (event.type == SDL_KEYDOWN && !event.key.repeat);
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

}  // namespace

std::unique_ptr<Window> Window::create(const WindowOptions& options) {
    if (options.width <= 0 || options.height <= 0) {
        Log::error("Window: a " + std::to_string(options.width) + "x" +
                   std::to_string(options.height) + " window cannot be made");
        return nullptr;
    }
    // Hints count only when the video subsystem starts, so they go first. A software frame
    // goes to the display as it is (the offscreen driver's own framebuffer, shared memory on
    // X11): SDL would otherwise emulate the framebuffer through a GL texture, which costs a full
    // upload every present, and open OpenGL at start just to decide whether to.
    if (options.offscreen) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    if (options.offscreen || options.forceSoftware) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    } else {
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::error(std::string("Window: SDL video does not start: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window());
    Uint32 flags = 0;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window->window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.width, options.height, flags);
    if (!window->window_) {
        Log::error(std::string("Window: SDL cannot make the window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    window->windowId_ = SDL_GetWindowID(window->window_);
    window->renderer_ =
        Renderer::create(window->window_, {options.forceSoftware, options.fontFolder});
    if (!window->renderer_) return nullptr;  // the destructor closes the window
    return window;
}

Window::~Window() {
    if (served_) {
        served_->serveCapture({});
        served_->serveClipboard({});
    }
    renderer_.reset();
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

TextMetrics& Window::textMetrics() {
    return renderer_->glyphs();
}

Vec2 Window::drawableSize() const {
    return renderer_->outputSize();
}

bool Window::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warning(std::string("Window: cannot change fullscreen: ") + SDL_GetError());
    }
}

void Window::drawFrame() {
    drawList_.clear();
    if (drawer_) drawer_(drawList_);
    // A frame that would show what the screen shows already is neither drawn nor presented.
    if (screenshotPath_.empty() && renderer_->shows(drawList_, clearColor_)) return;
    renderer_->draw(drawList_, clearColor_);
    if (!screenshotPath_.empty()) {
        if (renderer_->screenshot(screenshotPath_)) {
            Log::info("Window: screenshot written to " + screenshotPath_.string());
        }
        screenshotPath_.clear();
    }
    renderer_->present();
}

std::optional<Image> Window::captureFrame() {
    drawList_.clear();
    if (drawer_) drawer_(drawList_);
    if (!renderer_->draw(drawList_, clearColor_)) return std::nullopt;
    return renderer_->readPixels();
}

void Window::serve(Display& display, bool clipboard) {
    served_ = &display;
    display.serveCapture([this] { return captureFrame(); });
    display.serveClipboard(clipboard ? Display::ClipboardWriter(&Window::setClipboardText)
                                     : Display::ClipboardWriter());
}

bool Window::setClipboardText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Log::warning(std::string("Window: the clipboard refused the text: ") + SDL_GetError());
        return false;
    }
    return true;
}

void Window::pollEvents(Engine& engine) {
    engine.input().screenSize = drawableSize();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handle(event, engine);
}

bool Window::waitForInput(Engine& engine, std::chrono::steady_clock::time_point deadline) {
    SDL_Event event;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        if (!SDL_WaitEventTimeout(&event, static_cast<int>(left.count()))) continue;
        handle(event, engine);
        if (isPress(event) || quitRequested_) return isPress(event);
    }
    // SDL waits to the millisecond; the rest is slept.
    std::this_thread::sleep_until(deadline);
    return false;
}

void Window::handle(const SDL_Event& event, Engine& engine) {
    switch (event.type) {
        case SDL_QUIT:
            quitRequested_ = true;
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event, engine);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handleKey(event, engine.input());
            break;
        case SDL_TEXTINPUT:
            engine.input().typeText(event.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            handleMouse(event, engine.input());
            break;
        case SDL_MOUSEWHEEL:
            handleWheel(event, engine.input());
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handleFinger(event, engine.input());
            break;
        default:
            break;
    }
}

void Window::handleWindowEvent(const SDL_Event& event, Engine& engine) {
    if (event.window.windowID != windowId_) return;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            engine.input().screenSize = drawableSize();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            renderer_->forgetShown();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimised_ = false;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            quitRequested_ = true;
            break;
        default:
            break;
    }
    updatePause(engine);
}

void Window::raise() {
    if (minimised_) SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
}

void Window::updatePause(Engine& engine) {
    const bool paused = !focused_ || minimised_;
    if (paused == paused_) return;
    paused_ = paused;
    // Fingers and keys held as the window went away will never see their release.
    if (paused) lose(engine);
    engine.setApplicationPaused(paused);
}

void Window::lose(Engine& engine) {
    engine.input().clear();
    mouseDown_ = false;
    fingers_.fill(Finger{});
}

void Window::handleKey(const SDL_Event& event, Input& input) {
    const Key key = keyFromSdl(event.key.keysym.sym);
    // Presses in quick succession can come as one press and its repeats.
    if (event.key.repeat) {
        if (event.type == SDL_KEYDOWN) input.repeatKey(key, secondsOf(event));
        return;
    }
    const bool press = event.type == SDL_KEYDOWN;
    if (key == Key::F11 && press) setFullscreen(!fullscreen());
    if (key == Key::Unknown) return;
    if (press) {
        input.pressKey(key, secondsOf(event));
    } else {
        input.releaseKey(key, secondsOf(event));
    }
}

void Window::handleMouse(const SDL_Event& event, Input& input) {
    // Touch screens also send mouse events for the first finger; the finger events count.
    if (event.type == SDL_MOUSEMOTION) {
        if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return;
        input.moveTouch(
            0, fromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)),
            secondsOf(event));
        return;
    }
    if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
    const Vec2 at =
        fromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
    if (event.type == SDL_MOUSEBUTTONDOWN && !mouseDown_) {
        mouseDown_ = true;
        input.pressTouch(0, at, secondsOf(event));
    } else if (event.type == SDL_MOUSEBUTTONUP && mouseDown_) {
        mouseDown_ = false;
        input.releaseTouch(0, at, secondsOf(event));
    }
}

void Window::handleWheel(const SDL_Event& event, Input& input) {
    if (event.wheel.which == SDL_TOUCH_MOUSEID) return;
    const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    // Touchpads send fractions of a notch; the precise values keep their glide smooth.
    input.turnWheel(fromWindow(static_cast<float>(event.wheel.mouseX),
                               static_cast<float>(event.wheel.mouseY)),
                    {flip * event.wheel.preciseX, flip * event.wheel.preciseY});
}

void Window::handleFinger(const SDL_Event& event, Input& input) {
    const bool press = event.type == SDL_FINGERDOWN;
    const int id = fingerId(event.tfinger.touchId, event.tfinger.fingerId, press);
    if (id < 0) return;
    // Finger positions come normalised to the window, which is the drawable area too.
    const Vec2 size = drawableSize();
    const Vec2 at{event.tfinger.x * size.x, size.y - event.tfinger.y * size.y};
    if (press) {
        input.pressTouch(id, at, secondsOf(event));
    } else if (event.type == SDL_FINGERMOTION) {
        input.moveTouch(id, at, secondsOf(event));
    } else {
        input.releaseTouch(id, at, secondsOf(event));
        fingers_[static_cast<std::size_t>(id - 1)] = Finger{};
    }
}

int Window::fingerId(std::int64_t touch, std::int64_t finger, bool press) {
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        const Finger& f = fingers_[i];
        if (f.active && f.touch == touch && f.finger == finger) return static_cast<int>(i) + 1;
    }
    if (!press) return -1;
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        if (fingers_[i].active) continue;
        fingers_[i] = Finger{true, touch, finger};
        return static_cast<int>(i) + 1;
    }
    return -1;
}

Vec2 Window::fromWindow(float x, float y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const Vec2 size = drawableSize();
    const float sx = w > 0 ? size.x / static_cast<float>(w) : 1.0f;
    const float sy = h > 0 ? size.y / static_cast<float>(h) : 1.0f;
    return {x * sx, size.y - y * sy};
}

bool Window::isOpenableUrl(std::string_view url) {
    const bool control = std::any_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
    if (control) return false;
    for (std::string_view scheme : {"https://", "http://", "mailto:"}) {
        if (startsWithNoCase(url, scheme) && url.size() > scheme.size()) return true;
    }
    return false;
}

bool Window::openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        Log::error("Window: refusing to open \"" + url +
                   "\"; only http(s) and mailto addresses open");
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::error("Window: cannot open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
