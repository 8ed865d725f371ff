// What the screen offers the game besides drawing: a picture of what it shows now, and the
// desktop's clipboard. The window serves both (a headless run serves the picture from its
// offscreen window and has no clipboard); without a server each says so and fails.
// Depends on the image type and the log.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/platform/image.h"

namespace engine {

class Display {
public:
    using Capturer = std::function<std::optional<Image>()>;
    using ClipboardWriter = std::function<bool(const std::string&)>;

    // Unset (an empty function) takes the service away again.
    void serveCapture(Capturer capture) { capture_ = std::move(capture); }
    void serveClipboard(ClipboardWriter writer) { clipboard_ = std::move(writer); }

    bool canCapture() const { return static_cast<bool>(capture_); }
    bool hasClipboard() const { return static_cast<bool>(clipboard_); }

    // The screen as it shows now, RGBA rows top to bottom; nothing, with a log line, when no
    // screen serves it.
    std::optional<Image> capture() const;
    // False, with a log line, where there is no clipboard or it refused the text.
    bool setClipboardText(const std::string& text) const;

private:
    Capturer capture_;
    ClipboardWriter clipboard_;
};

}  // namespace engine
