#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/image_codec.h"

namespace {

using engine::Image;
using engine::ImageCodec;
using engine::LogCapture;
using engine::LogLevel;

using Bytes = std::vector<std::uint8_t>;

// 3 × 2 pixels: every channel differs, with opaque, half and fully transparent alpha.
Image smallPicture() {
    return Image{3, 2, {255, 0,  0,  255, 0,  255, 0,  128, 0,   0,  255, 0,
                        10,  20, 30, 40,  50, 60,  70, 80,  250, 17, 1,   255}};
}

void appendLittleEndian(Bytes& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A 24-bit BMP of `picture`'s colours: rows bottom-up, blue first, each padded to 4 bytes.
Bytes bmpOf(const Image& picture) {
    const int rowBytes = (picture.width * 3 + 3) / 4 * 4;
    const int pixelBytes = rowBytes * picture.height;
    Bytes bmp = {'B', 'M'};
    appendLittleEndian(bmp, 54 + pixelBytes, 4);
    appendLittleEndian(bmp, 0, 4);
    appendLittleEndian(bmp, 54, 4);
    for (std::uint32_t field : {40u, std::uint32_t(picture.width), std::uint32_t(picture.height)}) {
        appendLittleEndian(bmp, field, 4);
    }
    appendLittleEndian(bmp, 1, 2);   // planes
    appendLittleEndian(bmp, 24, 2);  // bits per pixel
    for (int i = 0; i < 6; ++i)
        appendLittleEndian(bmp, 0, 4);
    for (int row = picture.height - 1; row >= 0; --row) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* rgba = &picture.rgba[(row * picture.width + x) * 4];
            bmp.insert(bmp.end(), {rgba[2], rgba[1], rgba[0]});
        }
        bmp.resize(bmp.size() + rowBytes - picture.width * 3, 0);
    }
    return bmp;
}

TEST(ImageCodecTest, PngRoundTripKeepsEveryPixel) {
    const Image picture = smallPicture();
    std::optional<Bytes> png = ImageCodec::encodePng(picture);
    ASSERT_TRUE(png);
    const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    ASSERT_GT(png->size(), signature.size());
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png->begin()));

    std::optional<Image> decoded = ImageCodec::decode(*png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 3);
    EXPECT_EQ(decoded->height, 2);
    EXPECT_EQ(decoded->rgba, picture.rgba);
}

TEST(ImageCodecTest, DecodesOtherFormatsToTightRgbaRows) {
    // Rows of 9 bytes padded to 12 in the file: the decoder must drop the padding.
    Image opaque = smallPicture();
    for (std::size_t i = 3; i < opaque.rgba.size(); i += 4)
        opaque.rgba[i] = 255;

    std::optional<Image> decoded = ImageCodec::decode(bmpOf(opaque));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, opaque.width);
    EXPECT_EQ(decoded->height, opaque.height);
    EXPECT_EQ(decoded->rgba, opaque.rgba);
}

TEST(ImageCodecTest, BytesThatAreNotAPictureGiveNothing) {
    const Bytes png = *ImageCodec::encodePng(smallPicture());
    const std::string text = "<html>502 Bad Gateway</html>";
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"text", Bytes(text.begin(), text.end())},
        {"signature only", Bytes(png.begin(), png.begin() + 8)},
        {"truncated", Bytes(png.begin(), png.begin() + png.size() / 2)},
    };
    for (const auto& [name, bytes] : cases) {
        LogCapture log;
        EXPECT_EQ(ImageCodec::decode(bytes), std::nullopt) << name;
        EXPECT_TRUE(log.contains(LogLevel::Error, "ImageCodec")) << name;
    }
}

TEST(ImageCodecTest, EncodingRefusesPixelsThatDoNotMatchTheSize) {
    const Image cases[] = {
        Image{},
        Image{2, 2, Bytes(15)},
        Image{2, 2, Bytes(17)},
        Image{-2, -2, Bytes(16)},
        Image{0, 4, Bytes()},
    };
    for (const Image& image : cases) {
        LogCapture log;
        EXPECT_EQ(ImageCodec::encodePng(image), std::nullopt) << image.width << "x" << image.height;
        EXPECT_TRUE(log.contains(LogLevel::Error, "cannot encode"));
    }
}

}  // namespace
