// Screenshots and sharing: the screen (or part of it) captured into a PNG in the save folder,
// the share of a screenshot with a text through the platform's share facility, and the file
// helpers the rest of the game uses. The share facility is a seam the platform layer fills;
// without one the text is only logged.
// Depends on the engine's display, image codec, atomic files and routines.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/image.h"
#include "engine/render/draw_list.h"
#include "engine/routine/routine.h"

namespace engine {
class GameObject;
}

namespace tonkerel {

class ShareUtil {
public:
    static constexpr const char* kScreenshotName = "Tonkerel.png";

    // Hands a text and a picture's path to the platform's send-to-another-application facility.
    using NativeShare = std::function<void(const std::string& text, const std::string& path)>;

    // The folder screenshots go to: the override when set, else the data folder.
    static std::string SaveDirectory();
    static void SetSaveDirectoryOverride(std::string folder) {
        saveDirectoryOverride() = std::move(folder);
    }
    // Unset: shares only log their text.
    static void SetNativeShare(NativeShare share) { nativeShare() = std::move(share); }

    // The screen's pixels inside `area` (pixels from the bottom left, cut to the screen), or the
    // whole screen, opaque; nothing when there is no screen to read.
    static std::optional<engine::Image> CaptureArea(const std::optional<engine::RectF>& area = {});
    // The picture as a PNG named `name` ("image" when empty) in SaveDirectory(), resized by
    // `scale` first; false, with a log line, when it cannot be written.
    static bool SavePng(const engine::Image& image, std::string name, float scale = 1.0f);
    // A waiting routine: captures the screen (or `area` of it) into kScreenshotName at the end
    // of the frame and hands `text` and the picture to the share facility a frame later.
    static engine::Routine ShareScreenshot(std::string text,
                                           std::optional<engine::RectF> area = {});
    // Captures into prefix + "screenshot_" + tag + ".png"; false when nothing was written.
    static bool CaptureScreenshotNamed(const std::string& tag,
                                       const std::optional<engine::RectF>& area = {},
                                       const std::string& prefix = {});
    // A UI element's rectangle in screen pixels, read as a child of a centred 1080 x 1920
    // reference canvas.
    static engine::RectF RectOfElement(engine::GameObject& element);

    // The file's bytes, or nothing when there is no such file.
    static std::optional<std::vector<std::uint8_t>> ReadAllBytes(const std::string& path);

    // value = value * 10 + (c - '0') for every character: no sign, no check (the key holder
    // feeds it digits only).
    static int ParseDigits(std::string_view text);

private:
    static std::string& saveDirectoryOverride() {
        static std::string folder;
        return folder;
    }
    static NativeShare& nativeShare() {
        static NativeShare share;
        return share;
    }
};

}  // namespace tonkerel
