// The bounded decoder: every format's size is read from its header as its decoder reads it, an image beyond the
// limits is refused before decoding, and what is decoded comes out 8-bit in the colour asked for.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "decode/decode_image.h"
#include "decode/image_header.h"
#include "support/odd_images.h"

namespace readout::testing {
namespace {

using decode::Colour;
using decode::Refusal;

// A horizontal ramp from 40 to 215, so that a size or orientation error shows in the pixels.
cv::Mat ramp(int rows, int cols) {
    cv::Mat image(rows, cols, CV_8UC1);
    for (int x = 0; x < cols; ++x) image.col(x).setTo(40 + 175 * x / std::max(cols - 1, 1));
    return image;
}

std::vector<unsigned char> encoded(const cv::Mat& image, const std::string& extension,
                                   const std::vector<int>& params = {}) {
    std::vector<unsigned char> bytes;
    if (!cv::imencode(extension, image, bytes, params)) throw std::runtime_error("cannot encode " + extension);
    return bytes;
}

struct Written {
    std::string what;
    std::function<cv::Mat(const cv::Mat&)> prepare;  // from the 8-bit grey ramp to what the encoder takes
    std::string extension;
    std::vector<int> params;
    double tolerance;  // grey levels; lossy formats and conversions differ a little
};

cv::Mat same(const cv::Mat& grey) { return grey; }
cv::Mat colour(const cv::Mat& grey) {
    cv::Mat bgr;
    cv::cvtColor(grey, bgr, cv::COLOR_GRAY2BGR);
    return bgr;
}
cv::Mat withAlpha(const cv::Mat& grey) {
    cv::Mat bgra;
    cv::cvtColor(grey, bgra, cv::COLOR_GRAY2BGRA);
    return bgra;
}
cv::Mat sixteenBit(const cv::Mat& grey) {
    cv::Mat wide;
    grey.convertTo(wide, CV_16U, 257.0);
    return wide;
}
cv::Mat floating(const cv::Mat& grey) {
    cv::Mat real;
    colour(grey).convertTo(real, CV_32F, 1.0 / 255.0);
    return real;
}
cv::Mat floatingGrey(const cv::Mat& grey) {
    cv::Mat real;
    grey.convertTo(real, CV_32F, 1.0 / 255.0);
    return real;
}

const std::vector<Written>& writtenFormats() {
    static const std::vector<Written> all = {
        {"PNG", same, ".png", {}, 0},
        {"RGBA PNG", withAlpha, ".png", {}, 1},
        {"16-bit PNG", sixteenBit, ".png", {}, 1},
        {"JPEG", colour, ".jpg", {cv::IMWRITE_JPEG_QUALITY, 95}, 4},
        {"progressive JPEG", same, ".jpg", {cv::IMWRITE_JPEG_PROGRESSIVE, 1}, 4},
        {"BMP", colour, ".bmp", {}, 1},
        {"TIFF", same, ".tiff", {}, 0},
        {"16-bit TIFF", sixteenBit, ".tiff", {}, 1},
        {"WebP", colour, ".webp", {cv::IMWRITE_WEBP_QUALITY, 101}, 1},
        {"JPEG 2000", colour, ".jp2", {}, 4},
        {"PGM", same, ".pgm", {}, 0},
        {"PPM", colour, ".ppm", {}, 1},
        {"PAM", colour, ".pam", {}, 1},
        {"PFM", floating, ".pfm", {}, 1},
        {"Sun raster", colour, ".ras", {}, 1},
        {"Radiance HDR", floating, ".hdr", {}, 3},
        {"PFM grey", floatingGrey, ".pfm", {}, 1},
        {"OpenEXR", floatingGrey, ".exr", {}, 1},  // its decoder's own weights turn colour into grey
    };
    return all;
}

TEST(DecodeImage, EveryFormatReadsAtItsSizeInEightBitGreyOrColour) {
    const std::vector<cv::Size> sizes = {{80, 64}, {97, 65}, {300, 71}};
    for (const Written& format : writtenFormats()) {
        for (const cv::Size& size : sizes) {
            const cv::Mat grey = ramp(size.height, size.width);
            const std::vector<unsigned char> bytes = encoded(format.prepare(grey), format.extension, format.params);
            const decode::ImageHeader header = decode::readImageHeader(bytes.data(), bytes.size());
            EXPECT_TRUE(header.readable && header.sized) << format.what;
            EXPECT_EQ(header.width, size.width) << format.what;
            EXPECT_EQ(header.height, size.height) << format.what;

            const decode::DecodedImage read = decodeImageBounded(bytes.data(), bytes.size(), Colour::grey);
            ASSERT_EQ(read.refusal, Refusal::none) << format.what;
            ASSERT_EQ(read.image.type(), CV_8UC1) << format.what;
            ASSERT_EQ(read.image.size(), size) << format.what;
            cv::Mat difference;
            cv::absdiff(read.image, grey, difference);
            EXPECT_LE(cv::norm(difference, cv::NORM_INF), format.tolerance) << format.what << " " << size;

            const decode::DecodedImage inColour = decodeImageBounded(bytes.data(), bytes.size(), Colour::bgr);
            ASSERT_EQ(inColour.refusal, Refusal::none) << format.what;
            EXPECT_EQ(inColour.image.type(), CV_8UC3) << format.what;
            EXPECT_EQ(inColour.image.size(), size) << format.what;
        }
    }
}

struct Declaration {
    Declared format;
    uint32_t width;
    int64_t height;
    int components;
    Refusal refusal;  // what decoding gives: beyond the limits, or a header the decoder then fails on
};

constexpr int64_t lowestBmpHeight = -2147483647;  // -2^31 + 1: rows from the top

TEST(DecodeImage, HeadersBeyondTheLimitsAreRefusedBeforeDecoding) {
    const std::vector<Declaration> declarations = {
        {Declared::png, 30000, 30000, 1, Refusal::tooLarge},
        {Declared::png, 60000, 60000, 1, Refusal::tooLarge},
        {Declared::png, 10000, 10001, 1, Refusal::tooLarge},
        {Declared::png, 10000, 10000, 1, Refusal::notAnImage},  // exactly the limit: decoded, and found truncated
        {Declared::png, 1048577, 1, 1, Refusal::tooLarge},      // a side beyond its limit
        {Declared::jpeg, 60000, 60000, 1, Refusal::tooLarge},
        {Declared::progressiveJpeg, 30000, 30000, 1, Refusal::tooLarge},
        {Declared::tiff, 60000, 60000, 1, Refusal::tooLarge},
        {Declared::bmp, 20, lowestBmpHeight, 1, Refusal::tooLarge},
        {Declared::bmp, 60000, 60000, 1, Refusal::tooLarge},
        {Declared::pgm, 60000, 60000, 1, Refusal::tooLarge},
        {Declared::pfm, 60000, 60000, 1, Refusal::tooLarge},
        {Declared::hdr, 60000, 60000, 1, Refusal::tooLarge},
        {Declared::sunRaster, 60000, 60000, 1, Refusal::tooLarge},
        {Declared::webp, 16384, 16384, 1, Refusal::tooLarge},
        {Declared::exr, 60000, 60000, 1, Refusal::tooLarge},
        {Declared::jpeg2000, 60000, 60000, 1, Refusal::tooLarge},
        {Declared::jpeg2000, 100, 100, 16384, Refusal::tooLarge},  // each component is held in full
        {Declared::jpeg2000, 100, 100, 3, Refusal::notAnImage},
    };
    for (const Declaration& d : declarations) {
        const std::vector<unsigned char> bytes = imageDeclaring(d.format, d.width, d.height, d.components);
        const std::string what = std::to_string(static_cast<int>(d.format)) + ": " + std::to_string(d.width) + " x " +
                                 std::to_string(d.height) + " x " + std::to_string(d.components);
        const decode::DecodedImage read = decodeImageBounded(bytes.data(), bytes.size(), Colour::grey);
        EXPECT_EQ(read.refusal, d.refusal) << what;
        EXPECT_TRUE(read.image.empty()) << what;
    }
}

TEST(DecodeImage, BytesOfNoFormatReadHereAreNoImage) {
    std::vector<unsigned char> dicom(132, 0);
    dicom[128] = 'D', dicom[129] = 'I', dicom[130] = 'C', dicom[131] = 'M';
    const std::vector<std::pair<std::string, std::vector<unsigned char>>> inputs = {
        {"text", {'1', '2', '.', '5', '\n'}},
        {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
        {"DICOM", dicom},
        {"PNG signature only", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}},
        {"JPEG start only", {0xff, 0xd8, 0xff}},
        {"BMP signature only", {'B', 'M'}},
    };
    for (const auto& [what, bytes] : inputs) {
        EXPECT_EQ(decodeImageBounded(bytes.data(), bytes.size(), Colour::grey).refusal, Refusal::notAnImage) << what;
    }
    EXPECT_EQ(decodeImageBounded(nullptr, 10, Colour::grey).refusal, Refusal::notAnImage);
    EXPECT_EQ(decode::readImageHeader(dicom.data(), dicom.size()).format, "DICOM");
    EXPECT_FALSE(decode::readImageHeader(dicom.data(), dicom.size()).readable);
}

// The HDR decoder reads its header in pieces of 127 bytes: a line of 127 characters ends one piece, its line end
// is the next piece and so closes the header, and the size is the line after.
TEST(ImageHeader, HdrSizeIsReadWhereItsDecoderReadsIt) {
    const std::string header = "#?RADIANCE\n" + std::string(127, 'A') + "\n-Y 40000 +X 40000\n\n-Y 10 +X 10\n";
    const std::vector<unsigned char> bytes(header.begin(), header.end());
    const decode::ImageHeader read = decode::readImageHeader(bytes.data(), bytes.size());
    EXPECT_TRUE(read.sized);
    EXPECT_EQ(read.width, 40000);
    EXPECT_EQ(read.height, 40000);
}

// The JPEG decoder skips stray bytes, fill bytes and stuffed zeros between markers; so does the header reader.
TEST(ImageHeader, JpegMarkersAreFoundPastStrayBytes) {
    std::vector<unsigned char> bytes = encoded(ramp(30, 50), ".jpg");
    const size_t afterFirstSegment = 4 + (size_t{bytes[4]} << 8 | bytes[5]);
    bytes.insert(bytes.begin() + static_cast<long>(afterFirstSegment), {0x00, 0x17, 0xff, 0x00, 0xff, 0xff});
    const decode::ImageHeader read = decode::readImageHeader(bytes.data(), bytes.size());
    EXPECT_TRUE(read.sized);
    EXPECT_EQ(read.width, 50);
    EXPECT_EQ(read.height, 30);
    EXPECT_EQ(decodeImageBounded(bytes.data(), bytes.size(), Colour::grey).image.size(), cv::Size(50, 30));
}

}  // namespace
}  // namespace readout::testing
