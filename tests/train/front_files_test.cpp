// The reading a rendered front is measured by: its main row.
#include "fronts/front_files.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

namespace readout::train {
namespace {

// Every quad spans x 10 to 110 with its corners clockwise from the top left, so the rows of a test
// front differ only in where they start and how tall they are.
RowQuad quad(float top, float height) {
    return {{cv::Point2f(10, top), cv::Point2f(110, top), cv::Point2f(110, top + height), cv::Point2f(10, top + height)}};
}

// Stacks the rows downwards in the order given, 10 apart: heights 20, 40 and 30 start at 0, 30 and
// 80. Quads and texts are pushed together, so index i names the same row in both.
LabelledFront frontOf(const std::vector<std::pair<std::string, float>>& rowsAndHeights) {
    LabelledFront front;
    float top = 0;
    for (const auto& [text, height] : rowsAndHeights) {
        front.sample.rows.push_back(quad(top, height));
        front.rowTexts.push_back(text);
        top += height + 10;
    }
    return front;
}

// With a tallest row of 40, a row of 38 lies within a tenth and wins by standing higher, while one
// of 30 does not. A front without rows reads as an empty string.
TEST(MainRow, IsTheTallestRowAndTheTopmostOfRowsAboutAsTall) {
    EXPECT_EQ(mainRowText(frontOf({{"1.199", 20}, {"45.20", 40}, {"37.70", 30}})), "45.20");
    EXPECT_EQ(mainRowText(frontOf({{"12", 38}, {"34", 40}})), "12") << "within a tenth of the tallest";
    EXPECT_EQ(mainRowText(frontOf({{"12", 30}, {"34", 40}})), "34");
    EXPECT_EQ(mainRowText(frontOf({})), "");
}

TEST(RenderedFronts, WriteEachImageWithItsReadingAndDevice) {
    const std::string folder = ::testing::TempDir() + "/fronts";
    writeRenderedFronts(folder, 4, 5, 2);
    std::ifstream table(folder + "/labels.tsv");
    std::string line;
    std::getline(table, line);
    EXPECT_EQ(line, "path\texpected\tmode\tsource");
    int lines = 0;
    while (std::getline(table, line)) {
        ++lines;
        std::istringstream fields(line);
        std::string path, expected, mode, source;
        std::getline(fields, path, '\t');
        std::getline(fields, expected, '\t');
        std::getline(fields, mode, '\t');
        std::getline(fields, source, '\t');
        EXPECT_FALSE(cv::imread(folder + "/" + path, cv::IMREAD_GRAYSCALE).empty()) << path;
        // An empty reading passes too, since nothing in it falls outside the set.
        EXPECT_EQ(expected.find_first_not_of("0123456789.-"), std::string::npos) << line;
        EXPECT_EQ(mode, "exact");
        EXPECT_TRUE(source == "pump" || source == "meter" || source == "multimeter" || source == "counter") << line;
    }
    EXPECT_EQ(lines, 4);
}

}  // namespace
}  // namespace readout::train
