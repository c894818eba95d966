/*
 * Checks the merging of contour boxes in two ways: hand-made boxes whose outcome can be worked
 * out, and random ones compared with a plain quadratic reference. The reference filters the
 * components, asks mergeable about each pair with the earlier one first, and collects groups
 * breadth-first from the lowest unvisited index. Since it calls mergeable itself, the random tests
 * check the filter, the pair search and the grouping but not the pair rule, which rests on the
 * table of cases. Results are compared in order, so the order of groups and neighbours is part of
 * what is tested.
 */
#include <algorithm>
#include <deque>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "recognize/consolidate_boxes.h"

namespace readout::testing {
namespace {

// The area is independent of the rectangle, so tests can tell summed areas from a recomputed width
// x height. The default fill ratio differs from the -1 expected in the output, so a value copied
// through would be noticed. The height must not be 0, because the aspect ratio divides by it.
ContourBox component(const cv::Rect& rect, double area = 1.0, double fillRatio = 0.5) {
    ContourBox box;
    box.rect = rect;
    box.fillRatio = fillRatio;
    box.aspectRatio = static_cast<double>(rect.width) / rect.height;
    box.area = area;
    return box;
}

std::vector<cv::Rect> rectsOf(const std::vector<ContourBox>& boxes) {
    std::vector<cv::Rect> rects;
    for (const ContourBox& box : boxes) rects.push_back(box.rect);
    return rects;
}

// The relation as a full table and the breadth-first grouping over it, written plainly after the rules: the
// reference for the sweep and the adjacency lists of consolidateBoxes.
struct TableReference {
    // The index is the position among the kept components, not in the input, and is shared by all
    // three members. `joined` is symmetric and its diagonal stays false.
    std::vector<cv::Rect> kept;
    std::vector<double> areas;
    std::vector<std::vector<bool>> joined;
};

TableReference tableReference(const std::vector<ContourBox>& components, int cols, int rows) {
    TableReference ref;
    const double regionArea = static_cast<double>(cols) * static_cast<double>(rows);
    for (const ContourBox& c : components) {
        // The limit itself passes: 40 x 10 has aspect 4.0 and goes on to the share test, while 45
        // x 10 is dropped here.
        if (c.aspectRatio > 4.0) continue;
        // The share uses the bounding rectangle, not the contour area. In a region of 100 x 40, a
        // 40 x 10 box has exactly 0.1 and stays, while 37 x 11 has 407 / 4000, just over 0.1, and
        // goes.
        const double share = static_cast<double>(c.rect.width * c.rect.height) / regionArea;
        if (c.aspectRatio > 3.0 && share > 0.1) continue;
        ref.kept.push_back(c.rect);
        ref.areas.push_back(c.area);
    }
    const size_t n = ref.kept.size();
    ref.joined.assign(n, std::vector<bool>(n, false));
    for (size_t i = 0; i < n; ++i) {
        for (size_t k = 0; k < i; ++k) {
            // mergeable depends on the order of its arguments, so the earlier component, k, has to
            // come first. The answer is stored in both cells so that the search can follow a link
            // from either end.
            if (mergeable(ref.kept[k], ref.kept[i])) ref.joined[k][i] = ref.joined[i][k] = true;
        }
    }
    return ref;
}

std::vector<ContourBox> referenceConsolidate(const std::vector<ContourBox>& components, int cols, int rows) {
    const TableReference ref = tableReference(components, cols, rows);
    const size_t n = ref.kept.size();
    std::vector<bool> visited(n, false);
    std::vector<ContourBox> output;
    // Starting from the lowest unvisited index puts the groups in the order of their first
    // members.
    for (size_t start = 0; start < n; ++start) {
        if (visited[start]) continue;
        visited[start] = true;
        std::vector<size_t> group{start};
        std::deque<size_t> queue{start};
        while (!queue.empty()) {
            const size_t taken = queue.front();
            queue.pop_front();
            for (size_t j = 0; j < n; ++j) {
                if (ref.joined[taken][j] && !visited[j]) {
                    // Marked when queued, not when taken: otherwise an index reached from two
                    // members would enter the group twice and its area would be counted twice.
                    visited[j] = true;
                    group.push_back(j);
                    queue.push_back(j);
                }
            }
        }
        ContourBox box;
        box.rect = ref.kept[start];
        box.area = 0.0;
        for (size_t index : group) {
            box.rect |= ref.kept[index];
            box.area += ref.areas[index];
        }
        // The fill ratio is not carried over even for a group of one; the aspect ratio is taken
        // anew from the union.
        box.fillRatio = -1.0;
        box.aspectRatio = static_cast<double>(box.rect.width) / static_cast<double>(box.rect.height);
        output.push_back(box);
    }
    return output;
}

// Many cases stand in pairs on either side of a limit. A difference in height of 2 fails for an
// earlier height of 20 and passes for 22, which fits a strict limit of a tenth: 2.0 against 2.2.
// An overlap of exactly half of either stretched box does not join, nor does an empty one.
TEST(Mergeable, FollowsTheStretchOverlapAndHeightRules) {
    const struct {
        const char* name;
        cv::Rect earlier, later;
        bool joined;
    } cases[] = {
        {"overlap 96, heights 20 and 21", {10, 10, 8, 20}, {14, 12, 8, 21}, true},
        {"earlier height 20, difference 2", {10, 10, 8, 20}, {16, 12, 8, 22}, false},
        {"earlier height 22, difference 2", {10, 10, 8, 22}, {16, 12, 8, 20}, true},
        {"overlap exactly half of the later one", {10, 10, 8, 22}, {14, 12, 8, 20}, false},
        {"overlap exactly half of the earlier one", {10, 20, 8, 20}, {14, 20, 10, 21}, false},
        {"earlier one inside a wider later one", {10, 20, 8, 20}, {6, 20, 20, 21}, false},
        {"later one inside a wider earlier one", {6, 20, 20, 21}, {10, 20, 8, 20}, false},
        {"first inside the second", {10, 20, 8, 20}, {8, 20, 12, 20}, false},
        {"second inside the first", {8, 20, 12, 20}, {10, 20, 8, 20}, false},
        {"identical", {10, 20, 8, 20}, {10, 20, 8, 20}, false},
        {"overlap 104, exactly half", {10, 20, 8, 20}, {14, 20, 8, 20}, false},
        {"overlap 78", {10, 20, 8, 20}, {15, 20, 8, 20}, true},
        {"touching without a shared column", {10, 20, 8, 20}, {18, 20, 8, 20}, false},
        {"sharing one column", {10, 20, 8, 20}, {17, 20, 8, 20}, true},
        {"later one touching from the left", {18, 20, 8, 20}, {10, 20, 8, 20}, false},
        {"later one sharing one column from the left", {17, 20, 8, 20}, {10, 20, 8, 20}, true},
        {"stacked, two empty rows between", {10, 10, 8, 20}, {10, 32, 8, 20}, true},
        {"stacked, stretched top just below", {10, 10, 8, 20}, {10, 40, 8, 20}, false},
        {"stacked upwards, two empty rows between", {10, 32, 8, 20}, {10, 10, 8, 20}, true},
        {"far apart", {10, 20, 8, 20}, {100, 20, 8, 20}, false},
        {"stretched top at or above row 0 becomes 0", {10, -5, 8, 20}, {10, 28, 8, 20}, true},
        {"stretched height truncated: 23 rows become 29", {10, 0, 8, 23}, {10, 35, 8, 23}, false},
        {"stretched top truncated: row 34 becomes 28", {10, 0, 8, 23}, {10, 34, 8, 23}, true},
    };
    // The cases share this one check, so the name is what identifies a failing row.
    for (const auto& c : cases) EXPECT_EQ(mergeable(c.earlier, c.later), c.joined) << c.name;
}

TEST(ConsolidateBoxes, EmptyInputGivesNothing) {
    EXPECT_TRUE(consolidateBoxes({}, 100, 40).empty());
    // The only component has aspect 4.5 and is dropped, so input that is not empty can still give
    // an empty result.
    EXPECT_TRUE(consolidateBoxes({component({0, 0, 45, 10})}, 100, 40).empty());
}

TEST(ConsolidateBoxes, SingleComponentGetsFreshMeasures) {
    const std::vector<ContourBox> out = consolidateBoxes({component({3, 4, 8, 20}, 117.5, 0.73)}, 100, 40);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].rect, cv::Rect(3, 4, 8, 20));
    EXPECT_EQ(out[0].fillRatio, -1.0);
    EXPECT_DOUBLE_EQ(out[0].aspectRatio, 0.4);
    EXPECT_EQ(out[0].area, 117.5);
}

TEST(ConsolidateBoxes, KeepsComponentsByAspectAndShareOfTheRegion) {
    // Region 100 x 40, area 4000; the components lie far apart so that none is joined.
    const struct {
        const char* name;
        cv::Size size;
        bool kept;
    } cases[] = {
        {"aspect 4.5, small", {9, 2}, false},
        {"aspect 4.5", {45, 10}, false},
        {"aspect 3.5, area 504", {42, 12}, false},
        {"aspect 3.5, area 350", {35, 10}, true},
        {"aspect exactly 3.0, area 432", {36, 12}, true},
        {"aspect exactly 4.0, area 400, exactly a tenth", {40, 10}, true},
        {"aspect exactly 4.0, area 576", {48, 12}, false},
        {"aspect 3.4, area 407, just above a tenth", {37, 11}, false},
        {"aspect 3.3, area 396", {36, 11}, true},
        {"tall", {5, 30}, true},
    };
    for (const auto& c : cases) {
        const cv::Rect rect(cv::Point(2, 3), c.size);
        // Each component is passed alone, so an empty result can only come from the keep rule.
        EXPECT_EQ(rectsOf(consolidateBoxes({component(rect)}, 100, 40)),
                  c.kept ? std::vector<cv::Rect>{rect} : std::vector<cv::Rect>{})
            << c.name;
    }
}

TEST(ConsolidateBoxes, DroppedComponentsJoinNothing) {
    // The bar (aspect 3.2) links the two glyphs when it is kept; in a region of 100 x 40 it covers more than a
    // tenth and is dropped, in one of 200 x 64 it covers exactly a tenth and stays.
    const cv::Rect left(10, 20, 8, 20), bar(15, 20, 64, 20), right(76, 20, 8, 20);
    // The bar's 1280 pixels are 0.32 of 4000 but exactly 0.1 of 12800. It shares three columns
    // with each glyph, 15 to 17 on the left and 76 to 78 on the right, while the glyphs are far
    // from each other.
    const std::vector<ContourBox> in = {component(left), component(bar), component(right)};
    EXPECT_EQ(rectsOf(consolidateBoxes(in, 100, 40)), (std::vector<cv::Rect>{left, right}));
    EXPECT_EQ(rectsOf(consolidateBoxes(in, 200, 64)), (std::vector<cv::Rect>{left | bar | right}));
}

TEST(ConsolidateBoxes, JoinsAPairIntoItsUnion) {
    const std::vector<ContourBox> out =
        consolidateBoxes({component({10, 10, 8, 20}, 2.5, 0.9), component({14, 12, 8, 21}, 4.25, 0.1)}, 100, 40);
    ASSERT_EQ(out.size(), 1u);
    // Columns 10 to 21 and rows 10 to 32 give 12 x 23. The areas 2.5 and 4.25 are exact in binary,
    // so their sum can be compared without a tolerance.
    EXPECT_EQ(out[0].rect, cv::Rect(10, 10, 12, 23));
    EXPECT_EQ(out[0].fillRatio, -1.0);
    EXPECT_DOUBLE_EQ(out[0].aspectRatio, 12.0 / 23.0);
    EXPECT_EQ(out[0].area, 6.75);
}

TEST(ConsolidateBoxes, HeightToleranceComesFromTheEarlierComponent) {
    const cv::Rect tall(10, 10, 8, 22), short_(16, 12, 8, 20);
    // The same two boxes in both orders: the difference of 2 is accepted when the 22-row box comes
    // first and refused when the 20-row box does.
    EXPECT_EQ(consolidateBoxes({component(tall), component(short_)}, 100, 40).size(), 1u);
    EXPECT_EQ(consolidateBoxes({component(short_), component(tall)}, 100, 40).size(), 2u);
}

TEST(ConsolidateBoxes, GroupsStandInTheOrderOfTheirFirstMember) {
    // P and R are joined, Q is alone; P lies right of Q, so an order by position would differ.
    const cv::Rect p(60, 20, 8, 20), q(10, 20, 8, 20), r(65, 20, 8, 20);
    // Areas of 1, 2 and 4 make each sum identify its members: 5 can only be p and r.
    const std::vector<ContourBox> out =
        consolidateBoxes({component(p, 1.0), component(q, 2.0), component(r, 4.0)}, 100, 40);
    ASSERT_EQ(rectsOf(out), (std::vector<cv::Rect>{p | r, q}));
    EXPECT_EQ(out[0].area, 5.0);
    EXPECT_EQ(out[1].area, 2.0);
}

TEST(ConsolidateBoxes, JoinsChainsTransitively) {
    const cv::Rect p(10, 20, 8, 20), q(15, 20, 8, 20), r(20, 20, 8, 20);
    // Guards the setup: p ends before column 18 and r starts at 20, so they can only come together
    // through q. In two of the orders below q does not stand between them, and the link is found
    // late.
    ASSERT_FALSE(mergeable(p, r));
    for (const auto& order : {std::vector<cv::Rect>{p, q, r}, std::vector<cv::Rect>{p, r, q},
                              std::vector<cv::Rect>{r, p, q}}) {
        std::vector<ContourBox> in;
        for (const cv::Rect& rect : order) in.push_back(component(rect, 3.0, 0.95));
        const std::vector<ContourBox> out = consolidateBoxes(in, 100, 40);
        ASSERT_EQ(rectsOf(out), (std::vector<cv::Rect>{cv::Rect(10, 20, 18, 20)}));
        EXPECT_EQ(out[0].fillRatio, -1.0);
        EXPECT_EQ(out[0].area, 9.0);
    }
}

TEST(ConsolidateBoxes, EveryBoxHasFillRatioMinusOne) {
    std::vector<ContourBox> in;
    // Boxes 8 wide at steps of 20 share no column, so none is joined and the test covers groups of
    // one. The input ratios run from 0 to 0.5, none of them -1.
    for (int i = 0; i < 6; ++i) in.push_back(component({10 + 20 * i, 5, 8, 20 + i}, 1.0, 0.1 * i));
    const std::vector<ContourBox> out = consolidateBoxes(in, 200, 40);
    ASSERT_EQ(out.size(), in.size());
    for (const ContourBox& box : out) EXPECT_EQ(box.fillRatio, -1.0);
}

TEST(ConsolidateBoxes, LeavesTheInputUnchanged) {
    // These two boxes share three columns and are joined, so the input is checked after a call
    // that really merges.
    const std::vector<ContourBox> in = {component({10, 20, 8, 20}, 1.0, 0.3), component({15, 20, 8, 20}, 2.0, 0.4)};
    const std::vector<ContourBox> copy = in;
    consolidateBoxes(in, 100, 40);
    for (size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(in[i].rect, copy[i].rect);
        EXPECT_EQ(in[i].fillRatio, copy[i].fillRatio);
        EXPECT_EQ(in[i].area, copy[i].area);
    }
}

// Random components packed into a small area, so that many overlap and many share an x.
std::vector<ContourBox> randomComponents(std::mt19937& rng, int count, int spanX, int spanY) {
    // Heights from 16 to 24 fall on both sides of the height tolerance. Bars range from 21 x 11,
    // aspect 1.9, to 50 x 6, aspect 8.3, so some pass the keep rule and some do not.
    std::uniform_int_distribution<int> x(0, spanX), y(0, spanY), width(1, 14), height(16, 24), wide(0, 9),
        barWidth(21, 50), barHeight(6, 11), areaTenths(0, 2000);
    std::vector<ContourBox> components;
    for (int i = 0; i < count; ++i) {
        const bool bar = wide(rng) == 0;  // now and then a bar, for the keep rule
        const cv::Rect rect(x(rng), y(rng), bar ? barWidth(rng) : width(rng), bar ? barHeight(rng) : height(rng));
        components.push_back(component(rect, areaTenths(rng) / 10.0));
    }
    return components;
}

void expectSameBoxes(const std::vector<ContourBox>& actual, const std::vector<ContourBox>& expected,
                     int trial) {
    // A failed ASSERT leaves only this helper, not the test that called it; that is why the
    // callers look at HasFatalFailure afterwards.
    ASSERT_EQ(actual.size(), expected.size()) << "trial " << trial;
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].rect, expected[i].rect) << "trial " << trial << ", box " << i;
        EXPECT_EQ(actual[i].fillRatio, expected[i].fillRatio) << "trial " << trial << ", box " << i;
        EXPECT_EQ(actual[i].aspectRatio, expected[i].aspectRatio) << "trial " << trial << ", box " << i;
        // Compared without a tolerance although tenths are not exact in binary. Sums can differ in
        // the last bit when the order of addition changes, so consolidateBoxes has to add up a
        // group in the same breadth-first order, with neighbours ascending, as the reference.
        EXPECT_EQ(actual[i].area, expected[i].area) << "trial " << trial << ", box " << i;
    }
}

void expectSameAdjacency(const TableReference& ref, int trial) {
    // Takes the rectangles that survived the filter, so the indices in the lists match those of
    // the table.
    const std::vector<std::vector<int>> lists = joinedPairs(ref.kept);
    ASSERT_EQ(lists.size(), ref.kept.size());
    for (size_t i = 0; i < lists.size(); ++i) {
        std::vector<int> row;
        for (size_t j = 0; j < ref.kept.size(); ++j) {
            if (ref.joined[i][j]) row.push_back(static_cast<int>(j));
        }
        // The row was built with j ascending, so each list must be sorted, free of repeats, and
        // name a pair from both of its ends.
        ASSERT_EQ(lists[i], row) << "trial " << trial << ", index " << i;
    }
}

TEST(ConsolidateBoxes, SweepGivesTheSameGroupsAsTheFullTable) {
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> count(0, 80), spreadX(0, 120), spreadY(0, 60);
    for (int trial = 0; trial < 600; ++trial) {
        // Equal x values leave a sweep along x with nothing to order by or to stop early on, so
        // ties and the longest scans are covered as well.
        const int spanX = trial % 10 == 0 ? 0 : spreadX(rng);  // every tenth trial: all x equal
        const std::vector<ContourBox> components = randomComponents(rng, count(rng), spanX, spreadY(rng));
        const std::vector<ContourBox> expected = referenceConsolidate(components, 60, 50);
        const std::vector<ContourBox> actual = consolidateBoxes(components, 60, 50);
        expectSameBoxes(actual, expected, trial);
        // Ends at the first trial with a different number of boxes; otherwise the same kind of
        // failure could be reported hundreds of times.
        if (HasFatalFailure()) return;

        expectSameAdjacency(tableReference(components, 60, 50), trial);
        if (HasFatalFailure()) return;
    }
}

// Clutter as whole photos give it: specks of one to three rows, glyph-sized boxes and a few tall ones, many of the
// same height in the same rows, some exact repeats and some empty rectangles.
std::vector<ContourBox> clutter(std::mt19937& rng, int count, int cols, int rows) {
    std::uniform_int_distribution<int> kind(0, 9), speck(1, 3), glyph(5, 40), tall(60, 200), row(0, 7);
    std::uniform_int_distribution<int> x(-5, cols), y(-5, rows), share(1, 40), areaTenths(0, 2000);
    std::vector<ContourBox> components;
    for (int i = 0; i < count; ++i) {
        // Of ten equally likely kinds, 0 repeats an earlier box, 1 is a speck of zero width, 2 to
        // 4 are specks, 5 to 8 are glyph-sized and 9 is tall. While the list is empty, 0 also
        // gives a speck.
        const int k = kind(rng);
        if (k == 0 && !components.empty()) {
            // Copies the whole component with its area, so identical rectangles occur at different
            // indices. Pushing an element of the same vector is allowed even when the vector has
            // to grow.
            components.push_back(components[std::uniform_int_distribution<size_t>(0, components.size() - 1)(rng)]);
            continue;
        }
        const int height = k < 5 ? speck(rng) : k < 9 ? glyph(rng) : tall(rng);
        // The width is 0.1 to 4 times the height, rounded down but at least 1, so the aspect never
        // exceeds 4 and only the rule on the share of the region can drop a box. Height 20 with
        // share 33 gives width 66, aspect 3.3.
        const int width = k == 1 ? 0 : std::max(1, height * share(rng) / 10);
        const int top = k < 5 ? row(rng) * 9 : y(rng);  // specks crowd a few rows
        components.push_back(component(cv::Rect(x(rng), top, width, height), areaTenths(rng) / 10.0));
    }
    return components;
}

TEST(ConsolidateBoxes, AdjacencyMatchesTheFullTableOnClutter) {
    std::mt19937 rng(7001);
    std::uniform_int_distribution<int> count(0, 400);
    for (int trial = 0; trial < 300; ++trial) {
        // Up to 400 boxes in a region of 300 x 200, some starting above or left of it, since
        // positions begin at -5.
        const std::vector<ContourBox> components = clutter(rng, count(rng), 300, 200);
        expectSameBoxes(consolidateBoxes(components, 300, 200), referenceConsolidate(components, 300, 200), trial);
        if (HasFatalFailure()) return;
        expectSameAdjacency(tableReference(components, 300, 200), trial);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace readout::testing
