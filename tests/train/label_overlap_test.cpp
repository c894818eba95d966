#include "label_overlap.h"

#include <gtest/gtest.h>

#include "sample.h"

namespace readout::train {
namespace {

// A line of "7", "3", a point and "k": digits 20 x 40, the point 6 x 6 on the baseline.
const std::vector<SceneChar> line = {
    {{100, 50, 20, 40}, '7'},
    {{128, 50, 20, 40}, '3'},
    {{151, 84, 6, 6}, '.'},
    {{162, 60, 16, 30}, 'k'},
};

TEST(LabelForBox, JudgesEachKindOfBoxByItsOverlap) {
    const struct {
        const char* what;
        cv::Rect box;
        int label;
    } cases[] = {
        {"a digit's own box", {100, 50, 20, 40}, 7},
        {"a digit with a little margin", {99, 49, 22, 42}, 7},
        {"the point in a glyph box of the line's height", {151, 50, 6, 40}, pointClass},
        {"a digit with the point merged into it", {128, 50, 29, 40}, 3},
        {"two digits in one box", {100, 50, 48, 40}, noCharacterClass},
        {"the top half of a digit", {100, 50, 20, 20}, noCharacterClass},
        {"a letter", {162, 60, 16, 30}, noCharacterClass},
        {"clutter away from every character", {300, 300, 20, 40}, noCharacterClass},
        {"a digit in a box far too tall", {100, 20, 20, 100}, noCharacterClass},
        {"most of a digit: too close to call", {100, 50, 20, 28}, unlabelled},
        {"a digit touching a sliver of its neighbour", {100, 50, 31, 40}, unlabelled},
    };
    for (const auto& c : cases) EXPECT_EQ(labelForBox(c.box, line), c.label) << c.what;
}

TEST(LabelForBox, LeavesPartsOfAOneUnlabelled) {
    // Half of a '1' scaled to the network's height looks like a whole one.
    const std::vector<SceneChar> one = {{{10, 10, 6, 40}, '1'}};
    EXPECT_EQ(labelForBox({10, 10, 6, 40}, one), 1);
    EXPECT_EQ(labelForBox({10, 10, 6, 20}, one), unlabelled);
}

TEST(MostCoveredClass, GuessesTheCharacterHeldMost) {
    EXPECT_EQ(mostCoveredClass({100, 50, 31, 40}, line), 7);           // a digit and a sliver of the next
    EXPECT_EQ(mostCoveredClass({100, 50, 20, 28}, line), 7);           // most of a digit
    EXPECT_EQ(mostCoveredClass({100, 50, 20, 15}, line), noCharacterClass);  // less than half
    EXPECT_EQ(mostCoveredClass({162, 60, 16, 30}, line), noCharacterClass);  // a letter
    EXPECT_EQ(mostCoveredClass({150, 50, 8, 40}, line), pointClass);
}

}  // namespace
}  // namespace readout::train
