#include "framework/share_util.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/image_codec.h"
#include "engine/ui/rect_transform.h"

namespace tonkerel {
namespace {

constexpr engine::Vec2 kReferenceCanvas{1080.0f, 1920.0f};

// The rows and columns of `image` inside `area`, its y counted from the bottom.
engine::Image cut(const engine::Image& image, const engine::RectF& area) {
    const int x0 = std::clamp(static_cast<int>(std::floor(area.x)), 0, image.width);
    const int x1 = std::clamp(static_cast<int>(std::ceil(area.x + area.w)), x0, image.width);
    const int bottom = std::clamp(static_cast<int>(std::floor(area.y)), 0, image.height);
    const int top = std::clamp(static_cast<int>(std::ceil(area.y + area.h)), bottom, image.height);
    engine::Image part;
    part.width = x1 - x0;
    part.height = top - bottom;
    part.rgba.resize(static_cast<std::size_t>(part.width) * part.height * 4);
    for (int row = 0; row < part.height; ++row) {
        const auto from =
            image.rgba.begin() +
            (static_cast<std::ptrdiff_t>(image.height - top + row) * image.width + x0) * 4;
        std::copy(from, from + part.width * 4,
                  part.rgba.begin() + static_cast<std::ptrdiff_t>(row) * part.width * 4);
    }
    return part;
}

// Nearest pixel: a share picture needs no better.
engine::Image resized(const engine::Image& image, float scale) {
    engine::Image out;
    out.width = std::max(1, static_cast<int>(std::lround(image.width * scale)));
    out.height = std::max(1, static_cast<int>(std::lround(image.height * scale)));
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        const int sy = std::min(image.height - 1, static_cast<int>(y / scale));
        for (int x = 0; x < out.width; ++x) {
            const int sx = std::min(image.width - 1, static_cast<int>(x / scale));
            std::copy_n(
                image.rgba.begin() + (static_cast<std::ptrdiff_t>(sy) * image.width + sx) * 4, 4,
                out.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * out.width + x) * 4);
        }
    }
    return out;
}

}  // namespace

std::string ShareUtil::SaveDirectory() {
    if (!saveDirectoryOverride().empty()) return saveDirectoryOverride();
    return engine::Engine::current().dataFolder().root().string();
}

std::optional<engine::Image> ShareUtil::CaptureArea(const std::optional<engine::RectF>& area) {
    std::optional<engine::Image> screen = engine::Engine::current().display().capture();
    if (!screen) return std::nullopt;
    if (area) *screen = cut(*screen, *area);
    // A screenshot has no see-through parts.
    for (std::size_t i = 3; i < screen->rgba.size(); i += 4)
        screen->rgba[i] = 255;
    return screen;
}

bool ShareUtil::SavePng(const engine::Image& image, std::string name, float scale) {
    if (name.empty()) name = "image";
    const bool scaled = scale != 1.0f && scale > 0.0f && image.width > 0 && image.height > 0;
    const std::optional<std::vector<std::uint8_t>> png =
        engine::ImageCodec::encodePng(scaled ? resized(image, scale) : image);
    if (!png) return false;
    const std::filesystem::path path = std::filesystem::path(SaveDirectory()) / name;
    std::string error;
    if (!engine::AtomicFile::write(
            path, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()),
            error)) {
        engine::Log::error("Could not save the picture " + path.string() + ": " + error);
        return false;
    }
    return true;
}

engine::Routine ShareUtil::ShareScreenshot(std::string text, std::optional<engine::RectF> area) {
    // What the frame drew, not half of it.
    co_await engine::endOfFrame();
    const std::optional<engine::Image> picture = CaptureArea(area);
    if (!picture || !SavePng(*picture, kScreenshotName, 1.0f)) {
        engine::Log::error("Could not capture the screen; nothing is shared");
        co_return;
    }
    co_await engine::endOfFrame();
    const std::string path = SaveDirectory() + "/" + kScreenshotName;
    if (nativeShare()) {
        nativeShare()(text, path);
    } else {
        engine::Log::info(text);
    }
}

bool ShareUtil::CaptureScreenshotNamed(const std::string& tag,
                                       const std::optional<engine::RectF>& area,
                                       const std::string& prefix) {
    engine::Log::info("Captrue screenshots: " + tag);
    const std::optional<engine::Image> picture = CaptureArea(area);
    return picture && SavePng(*picture, prefix + "screenshot_" + tag + ".png", 1.0f);
}

engine::RectF ShareUtil::RectOfElement(engine::GameObject& element) {
    const engine::Vec2 screen = engine::Engine::current().input().screenSize;
    const float sx = screen.x / kReferenceCanvas.x;
    const float sy = screen.y / kReferenceCanvas.y;
    const engine::Vec3 local = element.transform().localPosition();
    const engine::RectTransform* rect = engine::RectTransform::of(element);
    const engine::Vec2 size = rect ? rect->size() : engine::Vec2{0.0f, 0.0f};
    return {(local.x + kReferenceCanvas.x * 0.5f) * sx, (local.y + kReferenceCanvas.y * 0.5f) * sy,
            size.x * sx, size.y * sy};
}

std::optional<std::vector<std::uint8_t>> ShareUtil::ReadAllBytes(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::error("Could not read " + path);
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

int ShareUtil::ParseDigits(std::string_view text) {
    // Wraps like the 32-bit arithmetic it mirrors instead of overflowing.
    std::uint32_t value = 0;
    for (char c : text)
        value = value * 10u + static_cast<std::uint32_t>(static_cast<int>(c) - 48);
    return static_cast<int>(value);
}

}  // namespace tonkerel
