// A picture from the network into a raw image: shown at the image's width in its own shape
// under the loading overlay, or the failure callback for an address that gives no picture,
// and nothing at all for an image that is gone by the time the answer comes.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/scene.h"
#include "engine/platform/image_codec.h"
#include "engine/render/texture.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "framework/alpha_loading_canvas.h"
#include "framework/ui_factory.h"
#include "tests/support/loopback_server.h"
#include "tests/support/test_engine.h"

namespace {

using tonkerel::AlphaLoadingCanvas;
using tonkerel::UIFactory;

class ImageLoadTest : public ::testing::Test {
protected:
    ImageLoadTest() {
        AlphaLoadingCanvas::resetClassState();
        const std::vector<std::uint8_t> png =
            *engine::ImageCodec::encodePng({40, 20, std::vector<std::uint8_t>(40 * 20 * 4, 255)});
        server.get("/picture", [png](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(png.begin(), png.end()), "image/png");
        });
        server.start();
        engine::GameObject& object = test.scene().createObject("Picture");
        engine::RectTransform::ensure(object).sizeDelta = {300.0f, 80.0f};
        image = object.addComponent<engine::RawImage>();
    }
    ~ImageLoadTest() override { AlphaLoadingCanvas::resetClassState(); }

    // Starts the load and runs frames, paced against the wall clock, until it has answered.
    void load(const std::string& path, bool overlay) {
        test.engine().routines().start(UIFactory::ImageLoad(
            *image, server.url(path), [this] { ++succeeded; }, [this] { ++failed; }, overlay));
        test.frame();
        overlaidWhileLoading = AlphaLoadingCanvas::exists();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (succeeded + failed == 0 && std::chrono::steady_clock::now() < deadline) {
            test.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int i = 0; i < 20; ++i)
            test.frame();
    }

    testsupport::TestEngine test;
    testsupport::LoopbackServer server;
    engine::RawImage* image = nullptr;
    int succeeded = 0;
    int failed = 0;
    bool overlaidWhileLoading = false;
};

TEST_F(ImageLoadTest, APictureShowsAtTheImagesWidthInItsOwnShapeUnderTheOverlay) {
    load("/picture", true);
    EXPECT_EQ(succeeded, 1);
    EXPECT_EQ(failed, 0);
    ASSERT_NE(image->shownTexture(), nullptr);
    EXPECT_EQ(image->textureSize, (engine::Vec2{40.0f, 20.0f}));
    EXPECT_EQ(engine::RectTransform::of(image->gameObject())->size(),
              (engine::Vec2{300.0f, 150.0f}));
    EXPECT_TRUE(overlaidWhileLoading);
    EXPECT_FALSE(AlphaLoadingCanvas::exists()) << "the overlay ends with the answer";
}

TEST_F(ImageLoadTest, AnAddressWithoutAPictureCallsTheFailureAndLeavesTheImage) {
    load("/nothing-here", false);
    EXPECT_EQ(succeeded, 0);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(image->shownTexture(), nullptr);
    EXPECT_FALSE(overlaidWhileLoading);

    // Gone before the answer: no callback, and nothing touches the freed image.
    test.engine().routines().start(UIFactory::ImageLoad(
        *image, server.url("/picture"), [this] { ++succeeded; }, nullptr, false));
    test.scene().destroyImmediate(image->gameObject());
    for (int i = 0; i < 200; ++i) {
        test.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(succeeded, 0);
}

}  // namespace
