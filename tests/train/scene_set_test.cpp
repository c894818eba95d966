/*
 * Checks that scenes can be made again exactly and that their labels fit their pictures. Rendered
 * example files are compared byte for byte with those in the source tree, streamed scenes pixel by
 * pixel, and the boxes of the characters with the image bounds and the length of the reading.
 */
#include "scene_set.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "scene_batch.h"
#include "support/fixture_networks.h"

namespace readout::train {
namespace {

// Reads in binary, so line ends stay as stored; a file that cannot be opened gives an empty
// string.
std::string bytesOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The committed examples are what the renderer makes for the default random seed, to the byte.
TEST(WriteExamples, RendersTheCommittedExamples) {
    const std::string folder = readout::testing::temporaryFolder();
    writeExamples(folder, 1);
    const std::string committed = std::string(READOUT_SOURCE_DIR) + "/examples/";
    const std::string table = bytesOf(folder + "/expected.tsv");
    ASSERT_EQ(table, bytesOf(committed + "expected.tsv"));
    std::stringstream rows(table);
    std::string row;
    std::getline(rows, row);
    int images = 0;
    while (std::getline(rows, row)) {
        const std::string name = row.substr(0, row.find('\t'));
        EXPECT_EQ(bytesOf(folder + "/" + name), bytesOf(committed + name)) << name;
        ++images;
    }
    // Two empty tables would compare equal above, so a least number of images is asked for as
    // well.
    EXPECT_GE(images, 3);
}

TEST(StreamScene, IsTheSameForTheSameRandomSeedAndDiffersBetweenStreams) {
    const Scene a = streamScene(7, SceneStream::training, 3);
    const Scene b = streamScene(7, SceneStream::training, 3);
    const Scene other = streamScene(7, SceneStream::heldOut, 3);
    ASSERT_EQ(a.image.size(), b.image.size());
    EXPECT_EQ(cv::norm(a.image, b.image, cv::NORM_INF), 0.0);
    EXPECT_EQ(a.reading, b.reading);
    // cv::norm throws on images of unequal size, so the sizes are compared first and a difference
    // there is enough.
    EXPECT_TRUE(other.image.size() != a.image.size() || cv::norm(a.image, other.image, cv::NORM_INF) > 0.0);
}

TEST(RenderScene, EveryCharacterOfTheReadingHasABoxInTheImage) {
    for (int i = 0; i < 30; ++i) {
        const Scene scene = streamScene(1, SceneStream::training, i);
        int numberChars = 0;
        for (const SceneChar& c : scene.chars) {
            EXPECT_TRUE((c.box & cv::Rect(0, 0, scene.image.cols, scene.image.rows)) == c.box);
            EXPECT_FALSE(c.box.empty());
            // Other symbols may be labelled too, but only digits and points count towards the
            // length of the reading.
            numberChars += (c.symbol >= '0' && c.symbol <= '9') || c.symbol == '.';
        }
        EXPECT_EQ(numberChars, static_cast<int>(scene.reading.size())) << "scene " << i << " " << scene.kind;
    }
}

}  // namespace
}  // namespace readout::train
