/*
 * Checks the way from labelled photos to row images. readRealFields joins labels.tsv and boxes.tsv
 * into fields, and cutRealField cuts a row image from a photo for a field that has a place. Fields
 * get their place from their boxes or, when a photo has none, later from placeField, which takes
 * four corners and the text. The photos are drawn in memory with flat shades, so counting pixels
 * shows what a cut holds. The last test covers heldOut, which works from a path alone.
 */
#include "rows/real_rows.h"

#include <fstream>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "support/fixture_networks.h"

namespace readout::train {
namespace {

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// row numbers the field within its photo and index the character within its field, both from 0.
const char* boxesHeader = "path\twidth\theight\trow\tindex\tchar\tx\ty\tw\th\n";

// a.png: fields "123" and "45" level; b.png: three boxes for two digits; c.png: a box holding the wrong digit;
// d.png: a box for a field the labels do not have.
std::string writeFixture() {
    const std::string folder = readout::testing::temporaryFolder();
    writeFile(folder + "/labels.tsv",
              "path\texpected\tmode\tsource\n"
              "images/a.png\t123 45\tdigits\tbench\n"
              "images/b.png\t77\tdigits\tbench\n"
              "images/c.png\t12\tdigits\tbench\n"
              "images/d.png\t9\tdigits\tbench\n");
    // The 3 of 123 is listed before the 2, so only the index column can put the digits in order.
    writeFile(folder + "/boxes.tsv",
              std::string(boxesHeader) +
                  "images/a.png\t200\t120\t0\t0\t1\t40\t20\t14\t30\n"
                  "images/a.png\t200\t120\t0\t2\t3\t80\t20\t14\t30\n"
                  "images/a.png\t200\t120\t0\t1\t2\t60\t20\t14\t30\n"
                  "images/a.png\t200\t120\t1\t0\t4\t60\t95\t10\t20\n"
                  "images/a.png\t200\t120\t1\t1\t5\t75\t95\t10\t20\n"
                  "images/b.png\t200\t120\t0\t0\t7\t10\t10\t10\t20\n"
                  "images/b.png\t200\t120\t0\t1\t7\t25\t10\t10\t20\n"
                  "images/b.png\t200\t120\t0\t2\t7\t40\t10\t10\t20\n"
                  "images/c.png\t200\t120\t0\t0\t1\t10\t10\t10\t20\n"
                  "images/c.png\t200\t120\t0\t1\t7\t25\t10\t10\t20\n"
                  "images/d.png\t200\t120\t0\t0\t9\t10\t10\t10\t20\n"
                  "images/d.png\t200\t120\t1\t0\t9\t40\t10\t10\t20\n");
    return folder;
}

// Broken fields are dropped one by one, not by photo: d.png keeps its field 0 although its field 1
// has no label. Six fields in the boxes thus give three read and three skipped, each skip with its
// reason.
TEST(ReadRealFields, ReadsEachFieldWithItsDigitsAndSkipsBrokenOnes) {
    const std::string folder = writeFixture();
    std::vector<std::string> skipped;
    const std::vector<RealField> fields = readRealFields(folder, &skipped);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].text, "123");
    // The field's box is the union of its digits' boxes: from x 40 to 80 + 14 = 94, so 54 wide.
    EXPECT_EQ(fields[0].box, cv::Rect(40, 20, 54, 30));
    EXPECT_EQ(fields[0].digits[1], cv::Rect(60, 20, 14, 30));  // in the text's order, not the file's
    EXPECT_EQ(fields[0].path, folder + "/images/a.png");
    EXPECT_EQ(fields[0].source, "bench");
    EXPECT_EQ(fields[1].text, "45");
    EXPECT_EQ(fields[1].box, cv::Rect(60, 95, 25, 20));
    EXPECT_EQ(fields[2].text, "9");
    ASSERT_EQ(skipped.size(), 3u);
    EXPECT_NE(skipped[0].find("b.png field 0: 3 boxes for 2 digits"), std::string::npos) << skipped[0];
    EXPECT_NE(skipped[1].find("c.png field 0: box 1 holds 7"), std::string::npos) << skipped[1];
    EXPECT_NE(skipped[2].find("d.png field 1"), std::string::npos) << skipped[2];
}

// White digit boxes on black: every cut holds all of the field's white, none of the other field's, and a margin.
TEST(CutRealField, HoldsTheWholeFieldWithAMarginAndItsDigits) {
    const std::vector<RealField> fields = readRealFields(writeFixture());
    cv::Mat photo = cv::Mat::zeros(120, 200, CV_8U);
    for (const RealField& f : {fields[0], fields[1]}) {  // a.png's
        for (const cv::Rect& d : f.digits) photo(d).setTo(255);
    }
    const RealField& field = fields[0];
    // 1260 pixels. A clipped digit would give fewer and a piece of the field 45 more, and the
    // exact count also needs the cut to keep the photo's scale.
    const int white = 3 * 14 * 30;
    for (uint64_t seed = 0; seed < 30; ++seed) {
        RandomSource random(seed);
        const RowSample row = cutRealField(photo, field, random);
        EXPECT_EQ(cv::countNonZero(row.image > 128), white) << seed;
        EXPECT_EQ(row.text, "123");
        // The label's mode is digits, which does not vouch for points; fields labelled exact have
        // this set.
        EXPECT_FALSE(row.pointsLabelled);
        EXPECT_EQ(row.kind, "real-bench");
        // Each side 0.1-0.5 of the digit height (0.1-0.8 beside), give or take the jitter of at most half of it.
        EXPECT_GE(row.image.rows, 30 + 2 * 2) << seed;
        // For digits 30 high the margins are 3 to 15 above and below and 3 to 24 beside. The
        // bounds of 2, 18 and 27 leave room for the jitter.
        EXPECT_LE(row.image.rows, 30 + 2 * 18) << seed;
        EXPECT_GE(row.image.cols, 54 + 2 * 2) << seed;
        EXPECT_LE(row.image.cols, 54 + 2 * 27) << seed;
    }
}

// Two fields side by side, and a third whose loose boxes reach up into the first's: no cut shows another field.
TEST(CutRealField, StaysOutOfNeighbouringFields) {
    // The margins alone would reach the neighbours. Digits 40 high allow up to 32 beside, but 34
    // starts only 20 columns after 12 ends, and up to 20 below, while the ink of the 5 starts 6
    // rows under the box of 12. The boxes of 12 and 5 even overlap from y 55 to 60, so a cut has
    // to end between the inks, from y 56 to 66.
    const std::string folder = readout::testing::temporaryFolder();
    writeFile(folder + "/labels.tsv", "path\texpected\tmode\tsource\nimages/n.png\t12 34 5\tdigits\tbench\n");
    writeFile(folder + "/boxes.tsv", std::string(boxesHeader) +
                                         "images/n.png\t200\t200\t0\t0\t1\t20\t20\t14\t40\n"
                                         "images/n.png\t200\t200\t0\t1\t2\t36\t20\t14\t40\n"
                                         "images/n.png\t200\t200\t1\t0\t3\t70\t20\t14\t40\n"
                                         "images/n.png\t200\t200\t1\t1\t4\t86\t20\t14\t40\n"
                                         "images/n.png\t200\t200\t2\t0\t5\t25\t55\t14\t45\n");
    const std::vector<RealField> fields = readRealFields(folder);
    ASSERT_EQ(fields.size(), 3u);
    cv::Mat photo = cv::Mat::zeros(200, 200, CV_8U);
    // Each field has its own shade, so a pixel in a cut tells which field it came from. The match
    // is exact, so a pixel blended with the black ground would not count.
    const uchar shade[] = {250, 170, 90};
    photo(cv::Rect(20, 22, 30, 34)).setTo(shade[0]);  // the digits' ink, a little inside their loose boxes
    photo(cv::Rect(70, 22, 30, 34)).setTo(shade[1]);
    photo(cv::Rect(25, 66, 14, 34)).setTo(shade[2]);
    for (size_t f = 0; f < fields.size(); ++f) {
        for (uint64_t seed = 0; seed < 20; ++seed) {
            RandomSource random(seed);
            const cv::Mat cut = cutRealField(photo, fields[f], random).image;
            for (size_t other = 0; other < fields.size(); ++other) {
                const int count = cv::countNonZero(cut == shade[other]);
                if (other == f) {
                    // Without this a blank cut would pass, as it shows no other field either.
                    EXPECT_GT(count, 0) << f << " " << seed;
                } else {
                    EXPECT_EQ(count, 0) << f << " shows " << other << ", seed " << seed;
                }
            }
        }
    }
}

TEST(CutRealField, LevelsATiltedField) {
    const std::string folder = readout::testing::temporaryFolder();
    writeFile(folder + "/labels.tsv", "path\texpected\tmode\tsource\nimages/t.png\t2468\tdigits\tbench\n");
    std::string boxes = boxesHeader;
    // Each digit stands 10 lower and 40 further right than the last, a slope of about 14 degrees.
    // The digits themselves stay upright; only their line is tilted.
    for (int i = 0; i < 4; ++i) {
        boxes += "images/t.png\t300\t200\t0\t" + std::to_string(i) + "\t" + std::string(1, "2468"[i]) + "\t" +
                 std::to_string(60 + 40 * i) + "\t" + std::to_string(60 + 10 * i) + "\t16\t30\n";
    }
    writeFile(folder + "/boxes.tsv", boxes);
    const std::vector<RealField> fields = readRealFields(folder);
    ASSERT_EQ(fields.size(), 1u);
    cv::Mat photo = cv::Mat::zeros(200, 300, CV_8U);
    for (const cv::Rect& d : fields[0].digits) photo(d).setTo(255);
    RandomSource random(3);
    const RowSample row = cutRealField(photo, fields[0], random);
    cv::Mat labels, stats, centres;
    // Turning the row can leave grey edges, and the threshold makes them black or white before the
    // blobs are counted.
    const int count = cv::connectedComponentsWithStats(row.image > 128, labels, stats, centres);
    ASSERT_EQ(count, 5);  // the background and four digits
    // Column 1 of the centres is the height in the row. Uncorrected, the first and last digit
    // would be 30 apart. Blob 1 serves as the reference, so the order in which blobs are found
    // does not matter.
    for (int i = 2; i < count; ++i) EXPECT_NEAR(centres.at<double>(i, 1), centres.at<double>(1, 1), 1.5);
}

// A point may be boxed or not; either way the point's box is no digit's. A photo labelled without boxes waits for
// its row, and a whole-litres label's text is not known until then.
TEST(ReadRealFields, ReadsPointsBoxedOrNotAndLeavesUnboxedPhotosUnplaced) {
    // The boxed point in p.png takes index 1 and moves the 5 to index 2, while in q.png the 7 has
    // index 1. Both must give two digits and the same box. A photo without boxes is kept only if
    // it has one field: two.png has two, and nothing tells which is where.
    const std::string folder = readout::testing::temporaryFolder();
    writeFile(folder + "/labels.tsv",
              "path\texpected\tmode\tsource\n"
              "p.png\t1.5\texact\tmeters\n"
              "q.png\t2.7\texact\tmeters\n"
              "crop.png\t0042.1\texact\tcrops\n"
              "pump.jpg\t17\twhole-litres\tpumps\n"
              "two.png\t12 34\tdigits\tbench\n");
    writeFile(folder + "/boxes.tsv", std::string(boxesHeader) +
                                         "p.png\t100\t50\t0\t0\t1\t10\t10\t10\t20\n"
                                         "p.png\t100\t50\t0\t1\t.\t21\t26\t3\t4\n"
                                         "p.png\t100\t50\t0\t2\t5\t26\t10\t10\t20\n"
                                         "q.png\t100\t50\t0\t0\t2\t10\t10\t10\t20\n"
                                         "q.png\t100\t50\t0\t1\t7\t26\t10\t10\t20\n");
    std::vector<std::string> skipped;
    const std::vector<RealField> fields = readRealFields(folder, &skipped);
    ASSERT_EQ(fields.size(), 4u);
    for (int i : {0, 1}) {
        EXPECT_TRUE(fields[i].placed) << i;
        EXPECT_TRUE(fields[i].pointsLabelled) << i;
        ASSERT_EQ(fields[i].digits.size(), 2u) << i;
        EXPECT_EQ(fields[i].box, cv::Rect(10, 10, 26, 20)) << i;
    }
    EXPECT_EQ(fields[0].text, "1.5");
    EXPECT_EQ(fields[1].text, "2.7");
    EXPECT_FALSE(fields[2].placed);
    EXPECT_EQ(fields[2].text, "0042.1");
    EXPECT_FALSE(fields[3].placed);
    // The text stays empty while the label keeps the 17, so the caller can still work out the text
    // once the row is found.
    EXPECT_EQ(fields[3].text, "");
    EXPECT_EQ(fields[3].label, "17");
    EXPECT_EQ(fields[3].mode, labels::LabelMode::wholeLitres);
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_NE(skipped[0].find("two.png field 0: no boxes for 2 fields"), std::string::npos) << skipped[0];
}

// A field that does not match its label is skipped, but a line that cannot be parsed throws and
// ends the whole read.
TEST(ReadRealFields, AMalformedBoxesLineStopsWithItsPlace) {
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"a.png\t100\t50\t0\t0\t1\t10\t10\t10\n", "9 columns"},
        {"a.png\t100\t50\t0\t0\tx\t10\t10\t10\t20\n", "char is a digit or '.'"},
        {"a.png\t100\t50\t0\t0\t1\t10\tten\t10\t20\n", "y is not a whole number"},
        {"a.png\t100\t50\t-1\t0\t1\t10\t10\t10\t20\n", "row is not a whole number"},
    };
    for (const auto& c : cases) {
        const std::string folder = readout::testing::temporaryFolder();
        writeFile(folder + "/labels.tsv", "path\texpected\tmode\tsource\na.png\t1\tdigits\tbench\n");
        writeFile(folder + "/boxes.tsv", std::string(boxesHeader) + "a.png\t100\t50\t0\t0\t1\t1\t1\t5\t5\n" + c.line);
        try {
            readRealFields(folder);
            // Reached only if nothing was thrown; the remaining cases still run.
            ADD_FAILURE() << c.line;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("boxes.tsv line 3: " + std::string(c.why)), std::string::npos)
                << e.what();
        }
    }
}

// A row placed by its corners is cut level along them, its label and points as given.
TEST(PlaceField, CutsARowAlongItsCorners) {
    RealField field;
    field.source = "pumps";
    cv::Mat photo = cv::Mat::zeros(200, 300, CV_8U);
    const cv::RotatedRect row(cv::Point2f(150, 100), cv::Size2f(120, 30), 10);
    cv::Point2f p[4];
    row.points(p);  // bottom left, top left, top right, bottom right
    std::vector<cv::Point> outline = {p[0], p[1], p[2], p[3]};
    cv::fillConvexPoly(photo, outline, cv::Scalar(255));
    // The corners go clockwise from the top left, while RotatedRect gives them from the bottom
    // left, hence the shift by one. Another starting corner would give another angle.
    placeField(field, {p[1], p[2], p[3], p[0]}, "17.74");
    EXPECT_TRUE(field.placed);
    EXPECT_TRUE(field.pointsLabelled);
    EXPECT_NEAR(field.angle, 10, 1e-3);
    RandomSource random(1);
    const RowSample sample = cutRealField(photo, field, random);
    EXPECT_EQ(sample.text, "17.74");
    EXPECT_TRUE(sample.pointsLabelled);
    // Level: the white band fills whole rows of the cut, from side to side of the band.
    cv::Mat rowsLit;
    // Leaves one value per row, lit if any pixel in it is. A band still tilted by 10 degrees would
    // light about 50 rows (30 cos 10 + 120 sin 10), well outside 30 give or take 3.
    cv::reduce(sample.image > 128, rowsLit, 1, cv::REDUCE_MAX);
    EXPECT_NEAR(cv::countNonZero(rowsLit), 30, 3);
    EXPECT_GE(sample.image.cols, 120 + 2 * 2);
}

// Neither the folder nor a suffix from .rf. onwards may change the answer, or copies of one photo
// could land on both sides of the split.
TEST(HeldOut, KeepsEveryCopyOfAPhotoWithItsOriginalAndHoldsOutAboutATenth) {
    int held = 0;
    for (int i = 0; i < 1000; ++i) {
        const std::string original = "photos/meter-" + std::to_string(i) + ".jpg";
        held += heldOut(original);
        EXPECT_EQ(heldOut(original + ".rf.0123.jpg"), heldOut(original)) << i;
        EXPECT_EQ(heldOut("elsewhere/meter-" + std::to_string(i) + ".jpg"), heldOut(original)) << i;
    }
    // About 100 of 1000 are expected. For an even spread the standard deviation is near 9.5, so
    // limits 40 away leave over four of them.
    EXPECT_GT(held, 60);
    EXPECT_LT(held, 140);
}

}  // namespace
}  // namespace readout::train
