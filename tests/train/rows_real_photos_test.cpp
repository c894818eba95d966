/*
 * Checks how photos are written out, whole or as close-ups, each labelled with a single field. A
 * small fixture folder goes through writeRealPhotos in both modes, and the report, the new
 * labels.tsv and the picture are compared with what the fixture should give. closeUpAround is then
 * tried alone over twenty seeds per field, including fields at a corner and as wide as the photo.
 */
#include "rows/real_photos.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include "support/fixture_networks.h"

namespace readout::train {
namespace {

// The temporary stream closes at the end of the statement, so the text is written out before
// anything reads the path.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::string readFile(const std::string& path) {
    std::ostringstream text;
    // A file that cannot be opened adds nothing, so the caller compares against an empty string
    // and fails there.
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// a.png: a lone tall "7", a field "123" 30 high and a field "45" 20 high; b.png: only a lone digit.
std::string writeFixture() {
    const std::string folder = readout::testing::temporaryFolder();
    std::filesystem::create_directories(folder + "/images");
    for (const char* name : {"a.png", "b.png"})
        cv::imwrite(folder + "/images/" + name, cv::Mat(120, 200, CV_8UC3, cv::Scalar(180, 180, 180)));
    writeFile(folder + "/labels.tsv",
              "path\texpected\tmode\tsource\n"
              "images/a.png\t7 123 45\tdigits\tbench\n"
              "images/b.png\t9\tdigits\tbench\n");
    writeFile(folder + "/boxes.tsv",
              "path\twidth\theight\trow\tindex\tchar\tx\ty\tw\th\n"
              "images/a.png\t200\t120\t0\t0\t7\t150\t5\t20\t45\n"
              "images/a.png\t200\t120\t1\t0\t1\t40\t60\t14\t30\n"
              "images/a.png\t200\t120\t1\t1\t2\t60\t60\t14\t30\n"
              "images/a.png\t200\t120\t1\t2\t3\t80\t60\t14\t30\n"
              "images/a.png\t200\t120\t2\t0\t4\t60\t95\t10\t20\n"
              "images/a.png\t200\t120\t2\t1\t5\t75\t95\t10\t20\n"
              "images/b.png\t200\t120\t0\t0\t9\t10\t10\t10\t20\n");
    return folder;
}

// The 7 is 45 high, taller than both fields, but it is one digit, so 123 at 30 high wins over 45
// at 20. b.png has no field of two digits and is the one skipped.
TEST(RealPhotos, ExpectEachPhotoToReadItsTallestFieldOfTwoDigitsOrMore) {
    const std::string folder = writeFixture();
    for (const bool closeUps : {false, true}) {
        const std::string out = readout::testing::temporaryFolder();
        std::ostringstream report;
        writeRealPhotos(folder, out, closeUps, 1, report);
        EXPECT_EQ(report.str(), "wrote 1 photos, skipped 1\n") << closeUps;
        const std::string name = closeUps ? "photo-00000.jpg" : "photo-00000.png";
        EXPECT_EQ(readFile(out + "/labels.tsv"), "path\texpected\tmode\tsource\n" + name + "\t123\tdigits\tbench\n");
        const cv::Mat written = cv::imread(out + "/" + name);
        ASSERT_FALSE(written.empty()) << closeUps;
        EXPECT_EQ(written.cols, closeUps ? closeUpWidth : 200);
    }
}

TEST(RealPhotos, FrameACloseUpAroundTheWholeFieldInsideThePhoto) {
    const cv::Size photo(640, 480);
    const struct {
        const char* what;
        cv::Rect field;
    } cases[] = {
        {"a field in the middle", {250, 200, 120, 40}},
        {"a field at the photo's corner", {0, 0, 100, 40}},
        {"a long field", {20, 220, 600, 30}},
        {"a field as wide as the photo", {0, 100, 640, 300}},
    };
    for (const auto& c : cases) {
        for (uint64_t seed = 0; seed < 20; ++seed) {
            RandomSource random(seed);
            const cv::Rect crop = closeUpAround(c.field, photo, random);
            ASSERT_FALSE(crop.empty()) << c.what;
            EXPECT_EQ(crop & c.field, c.field) << c.what;
            EXPECT_EQ(crop & cv::Rect(cv::Point(0, 0), photo), crop) << c.what;
            // A field 40 high needs a crop of at least 87, a pixel being allowed for rounding. A
            // field 300 high would need 659, so the photo's 480 is the limit and the crop is the
            // whole photo.
            EXPECT_GE(crop.height, std::min(photo.height, cvRound(2.2 * c.field.height) - 1)) << c.what;
            EXPECT_NEAR(crop.width, std::min(photo.width, cvRound(1.6 * crop.height)), 2) << c.what;
        }
    }
}

}  // namespace
}  // namespace readout::train
