// Images from cameras, uploads and archives: every one gets its code, in bounded time, and nothing is written
// outside the caller's buffer (predict checks the byte after it).
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "readout.h"
#include "support/fixture_networks.h"
#include "support/images.h"
#include "support/odd_images.h"
#include "support/scenes.h"

namespace readout::testing {
namespace {

constexpr const char* readsNothing = "";
constexpr const char* readsPanel = "777";  // the panel scene's three glyphs, each read as 7

// One input with the code and text predict must give for it. The bytes come from a function, so an
// image is built when its case runs and not when the table is set up.
struct Case {
    std::string what;
    std::function<std::vector<unsigned char>()> bytes;
    int code;
    const char* text;
};

// Takes its input by value, so the caller's bytes stay whole. The minimum stops resize from
// growing a short input with zeros: keeping 100 of 60 bytes leaves 60.
std::vector<unsigned char> truncated(std::vector<unsigned char> bytes, size_t keep) {
    bytes.resize(std::min(keep, bytes.size()));
    return bytes;
}

// params is OpenCV's flat list of flag and value pairs, such as a quality flag followed by 101.
// Left empty, the encoder uses its defaults.
std::vector<unsigned char> scene(const std::string& extension, const std::vector<int>& params = {}) {
    std::vector<unsigned char> bytes;
    cv::imencode(extension, panelScene("808"), bytes, params);
    return bytes;
}

// Colour in floating point, 0 to 1, as HDR and PFM files hold it.
std::vector<unsigned char> floatScene(const std::string& extension) {
    cv::Mat colour;
    cv::cvtColor(panelScene("808"), colour, cv::COLOR_GRAY2BGR);
    // Scales 255 to 1.0, the range the floating-point formats are given here.
    colour.convertTo(colour, CV_32F, 1.0 / 255.0);
    return encode(colour, extension);
}

// Makes three channels unless four are asked for. The grey value is repeated in each colour
// channel, so the scene's contrast is kept.
std::vector<unsigned char> colourScene(int channels, int depth) {
    cv::Mat grey = panelScene("808");
    cv::Mat colour;
    cv::cvtColor(grey, colour, channels == 4 ? cv::COLOR_GRAY2BGRA : cv::COLOR_GRAY2BGR);
    // 257 maps the 8-bit range onto the full 16-bit one: 255 x 257 = 65535. Any other depth leaves
    // the image at 8 bits.
    if (depth == CV_16U) colour.convertTo(colour, CV_16U, 257.0);
    return encode(colour, ".png");
}

// The grey scene as raw rows of a hand-made PNG, each pixel expanded by expand().
std::vector<unsigned char> handMadeScene(int colourType, int bytesPerPixel,
                                         const std::function<void(unsigned char, unsigned char*)>& expand) {
    const cv::Mat grey = panelScene("808");
    std::vector<std::vector<unsigned char>> rows(grey.rows);
    for (int y = 0; y < grey.rows; ++y) {
        rows[y].resize(static_cast<size_t>(grey.cols) * bytesPerPixel);
        // expand gets the address of the pixel's first byte and may write bytesPerPixel bytes
        // there. With 2 bytes per pixel, pixel 3 starts at byte 6.
        for (int x = 0; x < grey.cols; ++x) expand(grey.at<uchar>(y, x), &rows[y][x * bytesPerPixel]);
    }
    // colourType is the PNG code, 3 for palette and 4 for grey with alpha, and has to agree with
    // the bytes per pixel that the rows were built with.
    return handMadePng(grey.cols, grey.rows, colourType, 8, rows);
}

std::vector<unsigned char> uniform(int rows, int cols, int value) {
    return encode(cv::Mat(rows, cols, CV_8UC1, cv::Scalar(value)));
}

// The generator is created anew with a fixed seed, so a given size yields the same pixels on each
// run. The expected texts of the noise cases rely on that.
std::vector<unsigned char> noise(int rows, int cols) {
    cv::Mat image(rows, cols, CV_8UC1);
    cv::RNG rng(12345);
    rng.fill(image, cv::RNG::UNIFORM, 0, 256);
    return encode(image);
}

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
// The refused inputs come mostly first, then those that decode, with or without glyphs to read.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"empty input", [] { return std::vector<unsigned char>{}; }, READOUT_NOT_AN_IMAGE, readsNothing},
        {"one byte", [] { return std::vector<unsigned char>{0x89}; }, READOUT_NOT_AN_IMAGE, readsNothing},
        {"text", [] { return std::vector<unsigned char>{'1', '2', '.', '5', '\n'}; }, READOUT_NOT_AN_IMAGE,
         readsNothing},
        {"PNG signature only", [] { return truncated(scene(".png"), 8); }, READOUT_NOT_AN_IMAGE, readsNothing},
        {"PNG cut inside its header", [] { return truncated(scene(".png"), 20); }, READOUT_NOT_AN_IMAGE,
         readsNothing},
        {"PNG cut after its header", [] { return truncated(scene(".png"), 40); }, READOUT_NOT_AN_IMAGE,
         readsNothing},
        {"PNG cut in its data", [] { return truncated(scene(".png"), scene(".png").size() / 2); },
         READOUT_NOT_AN_IMAGE, readsNothing},
        {"PNG with a corrupt header",
         [] {
             auto bytes = scene(".png");
             bytes[16] ^= 0xff;  // width, so the header checksum fails
             return bytes;
         },
         READOUT_NOT_AN_IMAGE, readsNothing},
        // Beyond the pixel limit: refused from the header, before the decoder allocates.
        {"PNG declaring 100000 x 100000", [] { return pngDeclaring(100000, 100000); }, READOUT_NOT_AN_IMAGE,
         readsNothing},
        {"PNG declaring 30000 x 30000 with four rows", [] { return pngDeclaring(30000, 30000); },
         READOUT_NOT_AN_IMAGE, readsNothing},
        {"JPEG declaring 60000 x 60000", [] { return imageDeclaring(Declared::jpeg, 60000, 60000); },
         READOUT_NOT_AN_IMAGE, readsNothing},
        {"TIFF declaring 60000 x 60000", [] { return imageDeclaring(Declared::tiff, 60000, 60000); },
         READOUT_NOT_AN_IMAGE, readsNothing},
        {"PGM declaring 60000 x 60000", [] { return imageDeclaring(Declared::pgm, 60000, 60000); },
         READOUT_NOT_AN_IMAGE, readsNothing},
        {"BMP of height -2^31 + 1", [] { return imageDeclaring(Declared::bmp, 20, -2147483647); },
         READOUT_NOT_AN_IMAGE, readsNothing},
        {"JPEG cut inside its header", [] { return truncated(scene(".jpg"), 100); }, READOUT_NOT_AN_IMAGE,
         readsNothing},
        {"JPEG with a corrupt marker",
         [] {
             // A JPEG starts with the bytes FF D8, so clearing the first removes the signature by
             // which the format is recognised.
             auto bytes = scene(".jpg");
             bytes[0] = 0x00;
             return bytes;
         },
         READOUT_NOT_AN_IMAGE, readsNothing},
        {"16-bit RGB PNG", [] { return colourScene(3, CV_16U); }, READOUT_OK, readsPanel},
        {"RGBA PNG", [] { return colourScene(4, CV_8U); }, READOUT_OK, readsPanel},
        {"palette PNG", [] { return handMadeScene(3, 1, [](unsigned char v, unsigned char* p) { p[0] = v; }); },
         READOUT_OK, readsPanel},
        {"grey and alpha PNG",
         [] {
             // One grey pixel becomes two bytes, the value and an opaque alpha: 40 gives 40, 255.
             return handMadeScene(4, 2, [](unsigned char v, unsigned char* p) {
                 p[0] = v;
                 p[1] = 255;
             });
         },
         READOUT_OK, readsPanel},
        {"progressive JPEG", [] { return scene(".jpg", {cv::IMWRITE_JPEG_PROGRESSIVE, 1}); }, READOUT_OK,
         readsPanel},
        {"CMYK JPEG", [] { return cmykJpeg(64, 16); }, READOUT_OK, readsNothing},
        {"TIFF", [] { return scene(".tiff"); }, READOUT_OK, readsPanel},
        {"WebP lossless", [] { return scene(".webp", {cv::IMWRITE_WEBP_QUALITY, 101}); }, READOUT_OK, readsPanel},
        {"BMP", [] { return scene(".bmp"); }, READOUT_OK, readsPanel},
        {"PGM", [] { return scene(".pgm"); }, READOUT_OK, readsPanel},
        {"Radiance HDR", [] { return floatScene(".hdr"); }, READOUT_OK, readsPanel},
        {"PFM", [] { return floatScene(".pfm"); }, READOUT_OK, readsPanel},
        {"1 x 300", [] { return noise(1, 300); }, READOUT_OK, readsNothing},
        {"300 x 1", [] { return noise(300, 1); }, READOUT_OK, readsNothing},
        {"2 x 2", [] { return noise(2, 2); }, READOUT_OK, readsNothing},
        {"all black", [] { return uniform(200, 300, 0); }, READOUT_OK, readsNothing},
        {"all white", [] { return uniform(200, 300, 255); }, READOUT_OK, readsNothing},
        // Every noise speck shaped like a digit reads as 7: far more than the 16-byte buffer holds.
        {"20000 x 8 strip of noise", [] { return noise(8, 20000); }, READOUT_TRUNCATED, "777777777777777"},
    };
    return all;
}

// The network answers 7 for any glyph, so a scene drawn as 808 must read 777. The cases thus test
// decoding and the finding of glyphs, not recognition.
TEST(HostileImages, EachGetsItsCodeAndNothingIsWrittenPastTheBuffer) {
    const NetworkFiles files = writeTemporaryNetwork(constantNetwork(7), "sevens");
    // Asserted, as no result below would mean anything without a loaded network.
    ASSERT_TRUE(ocrInit(files.prototxt.c_str(), files.weights.c_str()));
    for (const Case& c : cases()) {
        // A new string for each case, so text left by an earlier one can't satisfy the check.
        std::string text;
        // EXPECT lets the remaining cases run after a failure, and c.what names the one that
        // failed. A size of 16 leaves room for 15 characters, which is the length of the text
        // expected from the noise strip.
        EXPECT_EQ(predict(c.bytes(), text, 16), c.code) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }
}

TEST(HostileImages, TruncatedJpegsNeverFailOrOverrun) {
    // libjpeg decodes what arrived and fills the rest, so a cut file is either no image or a partial one.
    const NetworkFiles files = writeTemporaryNetwork(constantNetwork(7), "sevens");
    ASSERT_TRUE(ocrInit(files.prototxt.c_str(), files.weights.c_str()));
    // Encoded once and then cut at many lengths; truncated works on a copy, so each cut starts
    // from the complete file.
    const std::vector<unsigned char> jpeg = scene(".jpg");
    // Starts with an empty input and moves on in steps of 97 bytes, through the header and into
    // the image data. The complete file is not among the cuts.
    for (size_t keep = 0; keep < jpeg.size(); keep += 97) {
        std::string text;
        // A size of 4 just holds the scene's three sevens. A partly decoded image that yields more
        // glyphs has to report truncation.
        const int code = predict(truncated(jpeg, keep), text, 4);
        // Which code a given cut produces depends on how much the decoder recovers, so the test
        // accepts these three and no other.
        EXPECT_TRUE(code == READOUT_OK || code == READOUT_NOT_AN_IMAGE || code == READOUT_TRUNCATED)
            << "cut at " << keep << " gave " << code;
        // Applies whatever the code is: at most size - 1 characters may come back.
        EXPECT_LE(text.size(), 3u);
    }
}

}  // namespace
}  // namespace readout::testing
