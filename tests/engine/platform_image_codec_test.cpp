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

// Outside pictures are measured from their headers before any pixel is unpacked.
TEST(ImageCodecTest, OutsidePicturesAreMeasuredAndCappedBeforeDecoding) {
    const Bytes png = *ImageCodec::encodePng(smallPicture());
    Bytes hugePng = png;  // IHDR claims 40000 x 40000; the pixels would be 6.4 GB
    for (std::size_t at : {16u, 20u}) {
        hugePng[at] = 0, hugePng[at + 1] = 0, hugePng[at + 2] = 0x9c, hugePng[at + 3] = 0x40;
    }
    // Start, an APP0 segment, then a progressive frame of 400 x 300 (height first).
    const Bytes jpeg = {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x04, 'J',  'F',  0xff, 0xff,
                        0xc2, 0x00, 0x0b, 0x08, 0x01, 0x2c, 0x01, 0x90, 0x01, 0x01};
    struct Case {
        const char* name;
        Bytes bytes;
        std::optional<std::pair<int, int>> size;
        bool decodes;
        const char* logged;
    };
    const Case cases[] = {
        {"small png", png, std::pair{3, 2}, true, nullptr},
        {"huge png", hugePng, std::pair{40000, 40000}, false, "larger than"},
        {"jpeg header", jpeg, std::pair{400, 300}, false, "ImageCodec"},
        {"bmp", bmpOf(smallPicture()), std::nullopt, false, "not a PNG or JPEG"},
        {"cut png", Bytes(png.begin(), png.begin() + 20), std::nullopt, false, "not a PNG or JPEG"},
        {"cut jpeg", Bytes(jpeg.begin(), jpeg.begin() + 12), std::nullopt, false, "not a PNG"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        const std::optional<engine::ImageSize> size = ImageCodec::measure(c.bytes);
        ASSERT_EQ(size.has_value(), c.size.has_value()) << c.name;
        if (size) {
            EXPECT_EQ(std::pair(size->width, size->height), *c.size) << c.name;
        }
        EXPECT_EQ(ImageCodec::decode(c.bytes, 1000).has_value(), c.decodes) << c.name;
        if (c.logged) {
            EXPECT_TRUE(log.contains(LogLevel::Error, c.logged)) << c.name;
        }
    }
    EXPECT_FALSE(ImageCodec::decode(png, 5)) << "6 pixels against a cap of 5";
}

}  // namespace
