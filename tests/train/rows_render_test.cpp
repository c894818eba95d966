/*
 * Checks the rows that renderRow draws from nothing but a seed. One test draws the same seeds
 * twice and compares image, text and kind; the other draws 600 seeds, checks the rules each row
 * keeps and gathers the looks named in the kinds. The seeds are fixed, so a failure comes back on
 * the next run.
 */
#include "rows/render_row.h"

#include <set>

#include <gtest/gtest.h>

namespace readout::train {
namespace {

TEST(RenderRow, IsTheSameForTheSameSeedAndDiffersBetweenSeeds) {
    for (uint64_t seed : {1u, 2u, 77u}) {
        const RowSample a = renderRow(seed), b = renderRow(seed);
        // Comes first because cv::norm throws on images of different sizes; the size test before
        // the norm below guards it likewise.
        ASSERT_EQ(a.image.size(), b.image.size());
        EXPECT_EQ(cv::norm(a.image, b.image, cv::NORM_INF), 0.0);
        EXPECT_EQ(a.text, b.text);
        EXPECT_EQ(a.kind, b.kind);
        const RowSample other = renderRow(seed + 1000);
        EXPECT_TRUE(other.image.size() != a.image.size() || cv::norm(a.image, other.image, cv::NORM_INF) > 0.0);
    }
}

bool has(const std::string& kind, const std::string& part) { return kind.find(part) != std::string::npos; }

// Parts of the kind string. One row can count for several of them.
const char* const looks[] = {"segments-", "gapped-segments-", "dseg7-", "dseg14-", "printed-", "-dark-", "-light-",
                             "-lcd", "-backlit", "-negative", "-led", "-ghosts", "-unit", "-prefix", "-legend",
                             "-frame", "-decimalbox", "-partlit", "-squashed", "-stretched", "-lowres", "-slanted",
                             "-smalldecimals", "-colon", "-dimzeros", "-ghostpoints", "-specks", "-scratches",
                             "-reflection", "-meter", "-cutlast", "-faint", "-outlined", "-steep", "-unlitcells", "-words", "-room"};

// Rows are grey row images labelled only with the alphabet, and the renderer's looks all turn up.
TEST(RenderRow, GivesGreyRowsLabelledInTheAlphabetWithEveryLook) {
    std::set<std::string> seen;
    int empty = 0;
    for (uint64_t seed = 0; seed < 600; ++seed) {
        const RowSample row = renderRow(seed);
        ASSERT_EQ(row.image.type(), CV_8UC1) << row.kind;
        EXPECT_GE(row.image.rows, 11) << row.kind;
        EXPECT_LE(row.image.rows, 81) << row.kind;
        EXPECT_GE(row.image.cols, 8) << row.kind;
        EXPECT_TRUE(row.pointsLabelled);
        EXPECT_EQ(row.text.find_first_not_of("0123456789.-"), std::string::npos) << row.text;
        // An empty text passes this and the alphabet check, as both searches then find nothing.
        const size_t point = row.text.find('.');
        if (point != std::string::npos) {
            EXPECT_EQ(row.text.find('.', point + 1), std::string::npos) << row.text;
        }
        empty += row.text.empty();
        // Holds both ways: a row without text says so in its kind, and no row with text does.
        EXPECT_EQ(row.text.empty(), has(row.kind, "-empty")) << row.kind;
        for (const char* look : looks) {
            if (has(row.kind, look)) seen.insert(look);
        }
    }
    // Checked after all the seeds, since no single row shows every look. A look made rarer in the
    // renderer may need more seeds here.
    for (const char* look : looks) EXPECT_TRUE(seen.count(look)) << look;
    EXPECT_GT(empty, 5);
}

}  // namespace
}  // namespace readout::train
