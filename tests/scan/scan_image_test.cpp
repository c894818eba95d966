/*
 * Runs the whole scan on encoded images, from the bytes to the chosen answer, with a network that
 * gives the same digit for whatever it sees. An answer's length therefore shows how the image was
 * cut up, while its digits say nothing about recognition. The outcome also lists the attempts and
 * windows, so the tests check their order, bounds and codes as well as the answer. Besides drawn
 * meters, the inputs are thin, very long, uniform and broken images.
 */
#include "scan_image.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>
#include <readout.h>
#include <readout_scan.h>

#include "support/fixture_networks.h"
#include "support/images.h"
#include "debug_view.h"
#include "scaled_size.h"
#include "support/meter_scenes.h"
#include "whole_image.h"

namespace readout::scan {
namespace {

// Every glyph reads as 7, so a reading is as long as the number of glyphs the pipeline cut out.
class ScanImage : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, and loads the network that the later calls
    // read with. A test written with TEST instead of TEST_F would not get it.
    static void SetUpTestSuite() {
        const testing::NetworkFiles files = testing::writeTemporaryNetwork(testing::constantNetwork(7), "sevens");
        ASSERT_TRUE(ocrInit(files.prototxt.c_str(), files.weights.c_str()));
    }
};

// Encodes first, so that decoding is part of what is tested.
ScanOutcome scan(const cv::Mat& image) {
    const std::vector<unsigned char> bytes = testing::encode(image);
    return scanImage(bytes.data(), static_cast<int>(bytes.size()));
}

// Five digits cut out one by one give "77777"; a missed, split or merged glyph changes the length.
TEST_F(ScanImage, ReadsTheRowThatThePhotoAsGivenDoesNot) {
    const ScanOutcome outcome = scan(testing::renderMeterScene(testing::tiltedFiveDigitPhoto()));
    ASSERT_EQ(outcome.code, READOUT_OK);
    ASSERT_GE(outcome.attempts.size(), 2u);
    // Guards the test itself: if plain reading managed this photo, the right answer would prove
    // nothing about the scan.
    EXPECT_NE(outcome.attempts.front().answer, "77777") << "the photo as given should need the scan";
    EXPECT_EQ(chosenAnswer(outcome), "77777");
}

TEST_F(ScanImage, ReadsTheImageAsGivenFirstAndStaysWithinItsBound) {
    const cv::Mat image = testing::renderMeterScene(testing::tiltedFiveDigitPhoto());
    const ScanOutcome outcome = scan(image);
    ASSERT_FALSE(outcome.attempts.empty());
    EXPECT_EQ(outcome.attempts.front().variant.window, -1);
    // An empty image together with window -1 marks the attempt on the bytes as given; a
    // whole-image variant also has window -1 but carries its image.
    EXPECT_TRUE(outcome.attempts.front().variant.image.empty());
    EXPECT_LE(outcome.attempts.size(), static_cast<size_t>(maxCalls));
    EXPECT_LE(outcome.windows.size(), static_cast<size_t>(maxWindows));
    std::string plain;
    testing::predict(testing::encode(image), plain);
    // The first attempt must equal plain reading of the same bytes.
    EXPECT_EQ(outcome.attempts.front().answer, plain);
    int wholeImage = 0;
    for (size_t i = 1; i < outcome.attempts.size(); ++i) {
        const Variant& variant = outcome.attempts[i].variant;
        EXPECT_FALSE(variant.image.empty()) << variant.name;
        if (variant.window < 0) {
            ++wholeImage;
            continue;
        }
        // The window of a variant is an index into outcome.windows, so it has to stay below their
        // number.
        EXPECT_LT(variant.window, static_cast<int>(outcome.windows.size()));
    }
    EXPECT_GE(wholeImage, wholeImageHeightCount) << "the whole image is read at each of its heights";
    EXPECT_LE(wholeImage, wholeImageVariantLimit);
}

TEST_F(ScanImage, GivesTheSameAnswersEveryTime) {
    const cv::Mat image = testing::renderMeterScene(testing::tiltedFiveDigitPhoto());
    const ScanOutcome first = scan(image), second = scan(image);
    // Stops here if the numbers differ, since the loop indexes both lists by the first one's
    // length.
    ASSERT_EQ(first.attempts.size(), second.attempts.size());
    for (size_t i = 0; i < first.attempts.size(); ++i) {
        EXPECT_EQ(first.attempts[i].variant.name, second.attempts[i].variant.name);
        EXPECT_EQ(first.attempts[i].answer, second.attempts[i].answer);
    }
    EXPECT_EQ(first.chosen, second.chosen);
}

// The first attempt's failure becomes the code of the whole scan: no windows are looked for, and
// the chosen answer is empty.
TEST_F(ScanImage, BytesThatAreNoImageEndAtTheFirstCall) {
    const std::string text = "not an image";
    const ScanOutcome outcome = scanImage(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    EXPECT_EQ(outcome.code, READOUT_NOT_AN_IMAGE);
    EXPECT_EQ(outcome.attempts.size(), 1u);
    EXPECT_TRUE(outcome.windows.empty());
    EXPECT_EQ(chosenAnswer(outcome), "");
}

// Scaled down to find windows in, or to a whole-image height, a very thin image would lose a side; such scales
// are not made, and every image handed over keeps both sides within the variants' bound.
TEST_F(ScanImage, ThinImagesAreReadAsPlainReadingReadsThem) {
    cv::Mat noise(3, 5000, CV_8UC1);
    // A fixed seed keeps the noise the same from run to run; the upper bound is exclusive, so
    // values go from 0 to 255.
    cv::RNG(5).fill(noise, cv::RNG::UNIFORM, 0, 256);
    // Sizes, width by height: 5000 by 1, 1 by 5000, 5000 by 3, 3 by 5000 and 5000 by 2.
    const cv::Mat images[] = {noise.row(0).clone(), noise.row(0).t(), noise, noise.t(), noise.rowRange(0, 2).clone()};
    for (const cv::Mat& image : images) {
        const ScanOutcome outcome = scan(image);
        EXPECT_EQ(outcome.code, READOUT_OK) << image.size();
        for (const Attempt& attempt : outcome.attempts) {
            // A single attempt may be truncated, though the scan as a whole has to end with
            // READOUT_OK.
            EXPECT_TRUE(attempt.code == READOUT_OK || attempt.code == READOUT_TRUNCATED)
                << image.size() << " " << attempt.variant.name << " gave " << attempt.code;
            // The attempt as given holds no image to measure.
            if (attempt.variant.image.empty()) continue;
            EXPECT_GE(std::min(attempt.variant.image.cols, attempt.variant.image.rows), 1) << attempt.variant.name;
            EXPECT_LE(std::max(attempt.variant.image.cols, attempt.variant.image.rows), maxVariantSide)
                << attempt.variant.name;
        }
        EXPECT_FALSE(drawDebugView(outcome).empty()) << image.size();
    }
}

// OpenCV warps only images whose sides are below 32767 pixels; the windows of longer images are still cut out.
TEST_F(ScanImage, ImagesLongerThanOpenCVWarpsAreRead) {
    cv::Mat wide(60, 40000, CV_8UC1, cv::Scalar(210));
    cv::putText(wide, "1234.5", {21000, 48}, cv::FONT_HERSHEY_SIMPLEX, 1.5, cv::Scalar(30), 4);
    // 40000 pixels is past the limit once as width and once as height.
    const cv::Mat images[] = {wide, wide.t()};
    for (const cv::Mat& image : images) {
        const std::vector<unsigned char> bytes = testing::encode(image);
        char text[64];
        const int code = scanPredict(bytes.data(), static_cast<int>(bytes.size()), text, sizeof text);
        EXPECT_TRUE(code == READOUT_OK || code == READOUT_TRUNCATED) << image.size() << " gave " << code;
        // scanPredict returns one code for the whole scan; the outcome has a code for each
        // attempt, so a failure in a single variant shows up here.
        const ScanOutcome outcome = scanImage(bytes.data(), static_cast<int>(bytes.size()));
        for (const Attempt& attempt : outcome.attempts)
            EXPECT_TRUE(attempt.code == READOUT_OK || attempt.code == READOUT_TRUNCATED)
                << image.size() << " " << attempt.variant.name << " gave " << attempt.code;
    }
}

// The fuzzers' regression inputs, each an image that reads or no image, none a failure inside, and nothing
// written past the buffer.
TEST_F(ScanImage, FuzzRegressionsGetAnHonestCodeWithinTheBuffer) {
    // Counts the inputs, so that an empty folder fails the test instead of passing it unseen.
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(READOUT_FUZZ_REGRESSIONS "/predict")) {
        std::ifstream file(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The call is told of 8 bytes, so index 8 is the first it must not touch; the mark put
        // there has to survive.
        char text[10];
        text[8] = text[9] = '#';
        const int code = scanPredict(bytes.data(), static_cast<int>(bytes.size()), text, 8);
        EXPECT_TRUE(code == READOUT_OK || code == READOUT_NOT_AN_IMAGE || code == READOUT_TRUNCATED)
            << entry.path() << " gave " << code;
        EXPECT_EQ(text[8], '#') << entry.path();
        ++read;
    }
    EXPECT_GT(read, 0);
}

// Nothing to read is still a success: the answer is empty as for bytes that are no image, and the
// code tells the two apart.
TEST_F(ScanImage, AUniformImageReadsNothing) {
    const ScanOutcome outcome = scan(cv::Mat(120, 200, CV_8UC1, cv::Scalar(77)));
    EXPECT_EQ(outcome.code, READOUT_OK);
    EXPECT_EQ(chosenAnswer(outcome), "");
}

}  // namespace
}  // namespace readout::scan
