/*
 * Checks how boxes become text lines in two steps. collectLineBoxes builds a pool of the
 * components that match a candidate in top and height, followed by the candidates themselves as
 * seeds. takeNextLine then grows one line from a seed, returns its rectangle and leaves the unused
 * entries in the same pool, so successive calls depend on each other. Expected pools are compared
 * as ordered lists of rectangle and mark, which makes entry order part of what is tested. A
 * brute-force pool serves as the reference on random boxes.
 */
#include <cstdlib>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "lines/line_grouping.h"

namespace readout::testing {
namespace {

ContourBox component(const cv::Rect& rect) {
    ContourBox box;
    box.rect = rect;
    box.fillRatio = -1.0;
    // The cast comes before the division, so a 10 by 20 box gets 0.5, where integer division would
    // give 0.
    box.aspectRatio = static_cast<double>(rect.width) / rect.height;
    return box;
}

CandidateBox member(const cv::Rect& r) { return candidateFromRect(r, false); }
CandidateBox seedBox(const cv::Rect& r) { return candidateFromRect(r, true); }

struct Entry {
    cv::Rect rect;
    bool accepted;
    bool operator==(const Entry& other) const { return rect == other.rect && accepted == other.accepted; }
};

std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << e.rect << (e.accepted ? " accepted" : " member");
}

// Reduces a pool to what the tests compare, and on the way checks that the stored right and bottom
// edges agree with x, y, width and height. Those checks are non-fatal, so a wrong edge is reported
// and the list is still built to its full length.
std::vector<Entry> entriesOf(const std::vector<CandidateBox>& pool) {
    std::vector<Entry> entries;
    for (const CandidateBox& b : pool) {
        EXPECT_EQ(b.right, b.x + b.width);
        EXPECT_EQ(b.bottom, b.y + b.height);
        entries.push_back({rectOf(b), b.accepted});
    }
    return entries;
}

TEST(CollectLineBoxes, TopAndHeightTolerancesAgainstTheCandidate) {
    // Against height 20 the tolerances are 2.4 for the top and 4.8 for the height; against 25 exactly 3 and 6.
    const cv::Rect twenty(50, 20, 10, 20), twentyFive(50, 20, 10, 25);
    // Both tolerances are strict: at height 25 a top exactly 3 rows lower is refused, while 5 rows
    // of height difference against 6 pass. Horizontal distance plays no part here, as the box at x
    // 400 shows; it counts only when a line is taken.
    const struct {
        const char* name;
        cv::Rect candidate, rect;
        bool member;
    } cases[] = {
        {"same box", twenty, {50, 20, 10, 20}, true},
        {"far to the right", twenty, {400, 20, 6, 20}, true},
        {"top 2 rows lower", twenty, {10, 22, 8, 20}, true},
        {"top 2 rows higher", twenty, {10, 18, 8, 20}, true},
        {"top 3 rows lower", twenty, {10, 23, 8, 20}, false},
        {"top 3 rows higher", twenty, {10, 17, 8, 20}, false},
        {"4 rows taller", twenty, {10, 20, 8, 24}, true},
        {"4 rows shorter", twenty, {10, 20, 8, 16}, true},
        {"5 rows taller", twenty, {10, 20, 8, 25}, false},
        {"5 rows shorter", twenty, {10, 20, 8, 15}, false},
        {"top exactly 3 rows lower", twentyFive, {10, 23, 8, 25}, false},
        {"top 2 rows higher than 25", twentyFive, {10, 18, 8, 25}, true},
        {"exactly 6 rows shorter", twentyFive, {10, 20, 8, 19}, false},
        {"5 rows shorter than 25", twentyFive, {10, 20, 8, 20}, true},
    };
    for (const auto& c : cases) {
        const CandidateBox accepted = seedBox(c.candidate);
        const std::vector<CandidateBox> pool = collectLineBoxes({component(c.rect)}, {accepted});
        std::vector<Entry> expected;
        // The candidate is in the pool whether or not the component matched, and it comes after
        // the member.
        if (c.member) expected.push_back({c.rect, false});
        expected.push_back({c.candidate, true});
        EXPECT_EQ(entriesOf(pool), expected) << c.name;
    }
}

TEST(CollectLineBoxes, MembersInComponentOrderThenSeeds) {
    const CandidateBox first = seedBox({10, 20, 10, 20}), second = seedBox({100, 60, 10, 30});
    // Here a and d fit only the second candidate, b only the first, and c neither. The expected
    // order a, b, d therefore shows that the components set the order, not the candidates they
    // matched.
    const cv::Rect a(200, 61, 9, 31), b(5, 20, 8, 21), c(300, 100, 8, 8), d(0, 59, 12, 29);
    const std::vector<CandidateBox> pool =
        collectLineBoxes({component(a), component(b), component(c), component(d)}, {first, second});
    EXPECT_EQ(entriesOf(pool), (std::vector<Entry>{{a, false}, {b, false}, {d, false}, {rectOf(first), true},
                                                   {rectOf(second), true}}));
}

TEST(CollectLineBoxes, AComponentJoinsThePoolOnceEvenWhenSeveralCandidatesFit) {
    const CandidateBox one = seedBox({10, 20, 10, 20}), two = seedBox({90, 21, 10, 21});
    // Fits both candidates: equal to the first in top and height, and one row off the second in
    // each, within its 2.52 and 5.04.
    const cv::Rect shared(50, 20, 8, 20);
    EXPECT_EQ(entriesOf(collectLineBoxes({component(shared)}, {one, two})),
              (std::vector<Entry>{{shared, false}, {rectOf(one), true}, {rectOf(two), true}}));
}

TEST(CollectLineBoxes, EmptyInputsGiveAnEmptyPool) {
    EXPECT_TRUE(collectLineBoxes({}, {}).empty());
    EXPECT_TRUE(collectLineBoxes({component({1, 1, 5, 10})}, {}).empty());
}

// The pool as the rule states it: every component tried against every accepted candidate in turn.
std::vector<CandidateBox> referencePool(const std::vector<ContourBox>& components,
                                        const std::vector<CandidateBox>& candidates) {
    std::vector<CandidateBox> pool;
    for (const ContourBox& component : components) {
        const cv::Rect& p = component.rect;
        for (const CandidateBox& q : candidates) {
            const bool top = std::abs(p.y - q.y) < 0.12 * q.height;
            const bool height = std::abs(p.height - q.height) < 0.24 * q.height;
            // Only an accepted candidate can admit a component. The break after the first match
            // keeps a component that fits several candidates from entering the pool more than
            // once.
            if (q.accepted && top && height) {
                pool.push_back(member(p));
                break;
            }
        }
    }
    // Each candidate goes in as an accepted entry, even one whose own mark is false: the mark
    // decides only whether it can admit components.
    for (const CandidateBox& q : candidates) pool.push_back(seedBox(rectOf(q)));
    return pool;
}

// Heights and tops crowded together, so that many pairs sit at the edges of the tolerances, and now and then a
// candidate not marked accepted.
TEST(CollectLineBoxes, AgreesWithTryingEveryCandidateOnRandomBoxes) {
    // The fixed seed repeats the same boxes from run to run, but the standard leaves the algorithm
    // of the distributions open, so another standard library may draw different ones. The trial
    // number in the message identifies a failing case.
    std::mt19937 rng(3803);
    std::uniform_int_distribution<int> count(0, 60), top(0, 40), height(1, 60), x(0, 300), width(1, 30), mark(0, 9);
    for (int trial = 0; trial < 400; ++trial) {
        std::vector<CandidateBox> candidates;
        for (int n = count(rng); n > 0; --n)
            candidates.push_back(candidateFromRect({x(rng), top(rng), width(rng), height(rng)}, mark(rng) != 0));
        std::vector<ContourBox> components;
        // Gives 0 to 300 components in steps of five. Either list can come out empty, so the
        // random trials also reach the one-sided empty cases.
        for (int n = 5 * count(rng); n > 0; --n)
            components.push_back(component({x(rng), top(rng), width(rng), height(rng)}));
        EXPECT_EQ(entriesOf(collectLineBoxes(components, candidates)), entriesOf(referencePool(components, candidates)))
            << "trial " << trial;
    }
}

TEST(TakeNextLine, EmptyPoolGivesTheEmptyRect) {
    std::vector<CandidateBox> pool;
    EXPECT_EQ(takeNextLine(pool), cv::Rect(0, 0, 0, 0));
    EXPECT_TRUE(pool.empty());
}

TEST(TakeNextLine, PoolWithoutSeedsGivesTheEmptyRectAndIsOnlySorted) {
    // The two entries at x 10 keep their order through the sort by x. With no seed to start from,
    // the call returns the empty rectangle and removes nothing.
    std::vector<CandidateBox> pool = {member({50, 10, 8, 20}), member({10, 10, 8, 20}), member({30, 5, 8, 20}),
                                      member({10, 40, 8, 20})};
    EXPECT_EQ(takeNextLine(pool), cv::Rect(0, 0, 0, 0));
    EXPECT_EQ(entriesOf(pool), (std::vector<Entry>{{{10, 10, 8, 20}, false},
                                                   {{10, 40, 8, 20}, false},
                                                   {{30, 5, 8, 20}, false},
                                                   {{50, 10, 8, 20}, false}}));
}

// A seed box of height 20 at x 100: gap limit 25, band tolerance 2.0.
const cv::Rect seedRect(100, 50, 10, 20);

// Takes the line of a pool holding one seed box and one member: the member joins it or stays.
void expectJoined(const cv::Rect& seed, const cv::Rect& entry, bool joins, const char* name) {
    // The member stands before the seed whichever side it lies on, so the cases on the right also
    // depend on takeNextLine ordering the pool by x itself.
    std::vector<CandidateBox> pool = {member(entry), seedBox(seed)};
    EXPECT_EQ(takeNextLine(pool), joins ? (seed | entry) : seed) << name;
    const std::vector<Entry> left = joins ? std::vector<Entry>() : std::vector<Entry>({{entry, false}});
    EXPECT_EQ(entriesOf(pool), left) << name;
}

TEST(TakeNextLine, GapLimitIsOneAndAQuarterTimesTheSeedHeight) {
    const cv::Rect tallSeed(100, 50, 10, 24);  // gap limit 30
    // The gap runs between facing edges: an entry at x 65 ends at 75, 25 short of the seed's 100,
    // and one at x 135 starts 25 past its right edge at 110. The limit is inclusive, so 25 joins
    // and 26 does not. An overlap counts as a gap below zero and joins.
    const struct {
        const char* name;
        cv::Rect seed, entry;
        bool joins;
    } cases[] = {
        {"left, 25 columns away", seedRect, {65, 50, 10, 20}, true},
        {"left, 26 columns away", seedRect, {64, 50, 10, 20}, false},
        {"right, 25 columns away", seedRect, {135, 50, 10, 20}, true},
        {"right, 26 columns away", seedRect, {136, 50, 10, 20}, false},
        {"left, overlapping", seedRect, {95, 50, 10, 20}, true},
        {"right, touching", seedRect, {110, 50, 10, 20}, true},
        {"24 rows high, left, 30 columns away", tallSeed, {60, 51, 10, 22}, true},
        {"24 rows high, left, 31 columns away", tallSeed, {59, 51, 10, 22}, false},
        {"24 rows high, right, 30 columns away", tallSeed, {140, 51, 10, 22}, true},
        {"24 rows high, right, 31 columns away", tallSeed, {141, 51, 10, 22}, false},
    };
    for (const auto& c : cases) expectJoined(c.seed, c.entry, c.joins, c.name);
}

TEST(TakeNextLine, BandToleranceIsATenthOfTheLineHeight) {
    // The seed covers rows 50 to 70 and the tolerance is strict, so an edge exactly 2 rows outside
    // is refused. Top and bottom must both hold: the entry at 48 ends inside the band and still
    // stays out. The 4-row entry joins, since height is not compared again here.
    const struct {
        const char* name;
        cv::Rect entry;
        bool joins;
    } cases[] = {
        {"top 1 row above", {80, 49, 10, 20}, true},
        {"top 2 rows above", {80, 48, 10, 20}, false},
        {"bottom 1 row below", {80, 51, 10, 20}, true},
        {"bottom 2 rows below", {80, 52, 10, 20}, false},
        {"right, top 1 row above", {120, 49, 10, 20}, true},
        {"right, top 2 rows above", {120, 48, 10, 20}, false},
        {"right, bottom 1 row below", {120, 51, 10, 20}, true},
        {"right, bottom 2 rows below", {120, 52, 10, 20}, false},
        {"small, inside the band", {120, 60, 4, 4}, true},
        {"straddling, overlapping", {102, 48, 6, 24}, false},
        {"straddling, left", {85, 47, 6, 26}, false},
    };
    for (const auto& c : cases) expectJoined(seedRect, c.entry, c.joins, c.name);
}

TEST(TakeNextLine, GapLimitStaysFixedWhileTheBandGrows) {
    // The left entry makes the line 22 rows high: the band becomes 2.2, so an entry 2 rows above the new top
    // joins on the right; the gap limit stays 25, so an entry 26 columns further right does not.
    const cv::Rect left(85, 49, 10, 22), above(115, 47, 10, 20), far(151, 50, 10, 20);
    std::vector<CandidateBox> pool = {member(left), seedBox(seedRect), member(above), member(far)};
    EXPECT_EQ(takeNextLine(pool), cv::Rect(85, 47, 40, 24));
    EXPECT_EQ(entriesOf(pool), (std::vector<Entry>{{far, false}}));
}

TEST(TakeNextLine, TallestSeedStartsTheLineAndTheLeftmostWinsATie) {
    const cv::Rect shorter(10, 10, 10, 18), tallRight(300, 10, 10, 20), tallLeft(150, 200, 10, 20);
    // The tied seed at x 150 is listed last, so its win comes from its position and not from the
    // pool order. Seeds a line does not absorb stay accepted and start the later lines.
    std::vector<CandidateBox> pool = {seedBox(tallRight), seedBox(shorter), seedBox(tallLeft)};
    EXPECT_EQ(takeNextLine(pool), tallLeft);
    EXPECT_EQ(takeNextLine(pool), tallRight);
    EXPECT_EQ(takeNextLine(pool), shorter);
    EXPECT_TRUE(pool.empty());
    EXPECT_EQ(takeNextLine(pool), cv::Rect(0, 0, 0, 0));
}

TEST(TakeNextLine, EqualXKeepsThePoolOrder) {
    const cv::Rect first(40, 10, 10, 20), second(40, 200, 10, 20);
    std::vector<CandidateBox> pool = {seedBox(first), seedBox(second)};
    EXPECT_EQ(takeNextLine(pool), first);
    pool = {seedBox(second), seedBox(first)};
    EXPECT_EQ(takeNextLine(pool), second);

    // Thirty entries of two x values, interleaved, none in the band: the keep list holds them nearest first,
    // and among equal x in the reverse of their pool order.
    pool.clear();
    std::vector<Entry> atTen, atTwenty;
    // The number of entries matters: common sort implementations use insertion sort on short
    // ranges, which keeps equal keys in order, so a handful of entries could hide an unstable
    // sort.
    for (int i = 0; i < 30; ++i) {
        const cv::Rect r(i % 2 ? 20 : 10, 200 + 3 * i, 8, 20);
        pool.push_back(member(r));
        (i % 2 ? atTwenty : atTen).push_back({r, false});
    }
    pool.push_back(seedBox(seedRect));
    EXPECT_EQ(takeNextLine(pool), seedRect);
    // The leftward scan meets the sorted entries backwards, so x 20 comes before x 10 and each
    // group is reversed.
    std::vector<Entry> expected(atTwenty.rbegin(), atTwenty.rend());
    expected.insert(expected.end(), atTen.rbegin(), atTen.rend());
    EXPECT_EQ(entriesOf(pool), expected);
}

TEST(TakeNextLine, MembersNeverSeed) {
    // The member is twice as tall as the seed, so choosing by height alone would start the line
    // there. It outlasts both calls because the second finds no seed left.
    std::vector<CandidateBox> pool = {member({10, 10, 10, 40}), seedBox({200, 10, 10, 20})};
    EXPECT_EQ(takeNextLine(pool), cv::Rect(200, 10, 10, 20));
    EXPECT_EQ(takeNextLine(pool), cv::Rect(0, 0, 0, 0));
    EXPECT_EQ(entriesOf(pool), (std::vector<Entry>{{{10, 10, 10, 40}, false}}));
}

TEST(TakeNextLine, ScanGoesOnPastARefusedEntry) {
    // On each side the refused box is the nearer one. Refusing it leaves the line's edges as they
    // were, so the next gaps are still measured from the seed: 17 columns on the left and 12 on
    // the right.
    const cv::Rect offBand(90, 10, 8, 20), inBand(75, 50, 8, 20), rightOffBand(112, 90, 8, 20),
        rightInBand(122, 51, 8, 19);
    std::vector<CandidateBox> pool = {member(inBand), member(offBand), seedBox(seedRect), member(rightOffBand),
                                      member(rightInBand)};
    EXPECT_EQ(takeNextLine(pool), cv::Rect(75, 50, 55, 20));
    EXPECT_EQ(entriesOf(pool), (std::vector<Entry>{{offBand, false}, {rightOffBand, false}}));
}

TEST(TakeNextLine, KeepListHoldsTheLeftRefusalsNearestFirstThenTheRightOnes) {
    const cv::Rect l1(10, 0, 8, 20), l2(20, 0, 8, 20), l3(30, 0, 8, 20), r1(150, 0, 8, 20), r2(160, 0, 8, 20);
    std::vector<CandidateBox> pool = {member(r2), member(l1), seedBox(seedRect), member(l3), member(r1),
                                      member(l2)};
    EXPECT_EQ(takeNextLine(pool), seedRect);
    // The left refusals end up in falling x, so a pool that has been through a call is no longer
    // sorted and the next call has to sort it again.
    EXPECT_EQ(entriesOf(pool),
              (std::vector<Entry>{{l3, false}, {l2, false}, {l1, false}, {r1, false}, {r2, false}}));
}

TEST(TakeNextLine, LineSpansTheSeedAndEveryJoinedEntryExactly) {
    // The farthest left box ends at 72, 28 columns from the seed and beyond its limit of 25. It
    // joins because the nearer box has already moved the line's edge to 80, leaving a gap of 8.
    const cv::Rect left(80, 49, 15, 20), right(115, 52, 10, 19), farLeft(60, 51, 12, 18);
    std::vector<CandidateBox> pool = {member(right), member(farLeft), seedBox(seedRect), member(left)};
    EXPECT_EQ(takeNextLine(pool), cv::Rect(60, 49, 65, 22));
    EXPECT_TRUE(pool.empty());
}

TEST(TakeNextLine, AcceptedEntryThatJoinsALineCannotSeedAnother) {
    // Each seed box is in the pool twice, as member and as seed box.
    const CandidateBox tall = seedBox({100, 50, 10, 22}), near = seedBox({115, 51, 9, 20});
    // Both components match the tall candidate, giving two members and two seeds. One line from
    // column 100 to 124 must absorb all four, or a leftover seed would yield the same digits again
    // as a second line.
    std::vector<CandidateBox> pool = collectLineBoxes({component(rectOf(tall)), component(rectOf(near))}, {tall, near});
    ASSERT_EQ(pool.size(), 4u);
    EXPECT_EQ(takeNextLine(pool), cv::Rect(100, 50, 24, 22));
    EXPECT_TRUE(pool.empty());
}

}  // namespace
}  // namespace readout::testing
