// Rows from the finder: found, cut, read, and the finder's files checked when a reader opens.
#include "finder_rows.h"

#include <fstream>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "learned_models.h"
#include "read_image.h"
#include "readout_reader.h"
#include "row_finder.h"
#include "support/fixture_networks.h"
#include "support/images.h"
#include "support/row_networks.h"

namespace readout::reader {
namespace {

// Puts two networks in one folder: the row recogniser, which reads each block of ink as a 7, and
// then the given finder under its own file names. Only the path is returned, so a test can damage
// one of the files before the folder is opened.
std::string folderWithFinder(const caffe::Network& finder) {
    const std::string folder = testing::writeRowModelFolder(testing::inkColumnNetwork('7'));
    testing::writeRowFinder(finder, folder);
    return folder;
}

// Goes from the loaded models straight to finderRows, without reading any text, so a failure here
// lies in finding or cutting and not in the recogniser.
TEST(FinderRows, CutTheRowTheFinderSeesWithAMarginAndItsScore) {
    LearnedModels models;
    std::string error;
    ASSERT_TRUE(loadLearnedModels(folderWithFinder(testing::darkRowFinderNetwork()), models, error)) << error;
    const cv::Mat photo = testing::smallDisplayPhoto();
    const std::vector<Row> rows = finderRows(photo, models.finder);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_GT(rows[0].score, 0.5f);
    // pointPolygonTest and contourArea want a vector of points, so the row's corners are copied in
    // their order around the outline. The test below accepts 0 as well as 1, so a block's corner
    // may lie on the outline itself.
    std::vector<cv::Point2f> outline(rows[0].corners.begin(), rows[0].corners.end());
    // The four blocks lie at x 280-420, y 228-252 of the photo.
    for (const cv::Point2f corner : {cv::Point2f(280, 228), cv::Point2f(420, 228), cv::Point2f(420, 252),
                                     cv::Point2f(280, 252)})
        EXPECT_GE(cv::pointPolygonTest(outline, corner, false), 0) << corner;
    // The blocks cover 140 x 24 = 3360 square pixels and the bound is 17600, which leaves ample
    // room for the margin.
    EXPECT_LT(cv::contourArea(outline), 220 * 80) << "a row, not the whole display";
    // The text height is that of the box the finder gave, without the margin added for the cut.
    // Finding the rows again in the same photo gives the number to compare with.
    EXPECT_EQ(rows[0].textHeight, findRows(photo, models.finder).at(0).box.size.height) << "the found row's height";
    // Corner 0 to corner 1 is the edge along the text. Its rounded length equals the cut's width,
    // so this row is cut at the photo's own scale, one pixel for one.
    EXPECT_EQ(rows[0].image.cols, static_cast<int>(std::lround(cv::norm(rows[0].corners[1] - rows[0].corners[0]))));
}

// Covers the two ends of the shape rule: a close-up that is not row-shaped goes to the finder and
// may give the same bar several times, while a row-shaped image never reaches it.
TEST(FinderRows, KeepARowAsWideAsThePhotoAndAskNothingOfARowShapedImage) {
    LearnedModels models;
    std::string error;
    ASSERT_TRUE(loadLearnedModels(folderWithFinder(testing::darkRowFinderNetwork()), models, error)) << error;
    // A close-up: a dark bar across most of a light photo is a row as wide as the photo, cut at its own height.
    // Found at the finder's size and again in the photo shrunk as often as the bar stays tall enough there: a bar
    // 30 pixels high stands 26 high at half the finder's size, 17 at a third; one 46 high, 26 at a third.
    const struct {
        int barHeight;
        size_t rows;
    } cases[] = {{30, 2}, {46, 3}};
    for (const auto& c : cases) {
        cv::Mat closeUp(160, 300, CV_8U, cv::Scalar(200));
        closeUp(cv::Rect(30, 80 - c.barHeight / 2, 240, c.barHeight)).setTo(40);
        ASSERT_FALSE(rowShaped(closeUp.size()));
        const std::vector<Row> rows = finderRows(closeUp, models.finder);
        ASSERT_EQ(rows.size(), c.rows) << c.barHeight;
        // Three quarters of the photo's 160 lines is 120, so a cut that took in the whole height
        // would fail.
        for (const Row& row : rows) EXPECT_LT(row.image.rows, closeUp.rows * 3 / 4) << "the row, not the whole photo";
    }
    std::vector<RowRead> tried;
    const cv::Mat row = testing::blockRow(10);
    ASSERT_TRUE(rowShaped(row.size()));
    // The readings returned are ignored. What counts is the list of rows tried, where source 1 is
    // the finder's place in models.sources, after the image itself at 0.
    readImage(row, models.recogniser, models.sources, &tried);
    EXPECT_TRUE(std::none_of(tried.begin(), tried.end(), [](const RowRead& r) { return r.source == 1; }))
        << "a row-shaped image is not shown to the finder";
}

// A level row four times as wide as high. Every row made here has the same centre, so the rows in
// the next test overlap, and the counts it expects hold only if overlap alone removes none.
FoundRow foundRow(float height, float score) {
    return {cv::RotatedRect(cv::Point2f(100, 100), cv::Size2f(height * 4, height), 0), score};
}

TEST(FinderRows, AddTheRowsOfTheShrunkPhotoOnlyWhenTallThereAndKeepTheBestFew) {
    const double shrunkScale = 0.25;
    // Heights are in the photo's pixels. At a scale of 0.25, tall stands at exactly
    // closeUpRowPixels in the shrunk photo and short_ 2 pixels under it, so the pair tests both
    // sides of the limit, with the limit itself let in.
    const float tall = static_cast<float>(closeUpRowPixels / shrunkScale), short_ = tall - 8;
    // The short row has the highest score of all, 0.99, so its absence shows that height is judged
    // before score.
    const std::vector<FoundRow> rows =
        withCloseUpRows({foundRow(20, 0.6f), foundRow(30, 0.9f)}, {foundRow(short_, 0.99f), foundRow(tall, 0.7f)}, shrunkScale);
    ASSERT_EQ(rows.size(), 3u) << "the short row of the shrunk photo is left to the finder's size";
    EXPECT_EQ(rows[0].score, 0.9f);
    EXPECT_EQ(rows[1].score, 0.7f);
    EXPECT_EQ(rows[1].box.size.height, tall);
    EXPECT_EQ(rows[2].score, 0.6f);

    // The finder's own rows already fill the limit. With three more there are foundRowLimit + 3,
    // so three of the 0.5 rows must give way to the 0.8 ones.
    std::vector<FoundRow> many, shrunk;
    for (int i = 0; i < foundRowLimit; ++i) many.push_back(foundRow(20, 0.5f));
    for (int i = 0; i < 3; ++i) shrunk.push_back(foundRow(tall, 0.8f));
    const std::vector<FoundRow> limited = withCloseUpRows(many, shrunk, shrunkScale);
    ASSERT_EQ(limited.size(), static_cast<size_t>(foundRowLimit));
    EXPECT_EQ(std::count_if(limited.begin(), limited.end(), [](const FoundRow& r) { return r.score == 0.8f; }), 3)
        << "the surer rows of the shrunk photo take places of the less sure";
}

// Follows one photo through both sources in order, then compares the confidence of the kept
// reading with that of the row it came from.
TEST(FinderRows, AreReadAfterTheImageAsARowAndTheirScoreWeighsTheReading) {
    LearnedModels models;
    std::string error;
    ASSERT_TRUE(loadLearnedModels(folderWithFinder(testing::darkRowFinderNetwork()), models, error)) << error;
    // This must hold before the sources are taken by position: the slice below needs at least two
    // of them, and source 1 means the finder only in this order.
    ASSERT_EQ(sourceNames(models), (std::vector<std::string>{"image", "finder", "window"}));
    // Without the windows, whose reading of the same row would be kept instead of the finder's.
    const std::vector<RowSource> imageThenFinder(models.sources.begin(), models.sources.begin() + 2);
    std::vector<RowRead> tried;
    const std::vector<Reading> readings = readImage(testing::smallDisplayPhoto(), models.recogniser, imageThenFinder, &tried);
    ASSERT_EQ(tried.size(), 2u);
    EXPECT_EQ(tried[0].source, 0u) << "the image as given comes first";
    EXPECT_EQ(tried[1].source, 1u);
    EXPECT_EQ(tried[1].reading.text, "7777");
    const auto sevens = std::find_if(readings.begin(), readings.end(), [](const Reading& r) { return r.text == "7777"; });
    ASSERT_NE(sevens, readings.end());
    // With a score of exactly 1 the product below would equal the plain confidence, and the check
    // could not tell whether the score was applied.
    EXPECT_LT(tried[1].score, 1.0f);
    EXPECT_NEAR(sevens->confidence, tried[1].reading.confidence * tried[1].score, 1e-6);
}

// The stream is a temporary, so the file is replaced, flushed and closed by the end of the
// statement, before any reader opens it.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(FinderRows, AFolderWithABadFinderIsRefusedSayingWhichFileAndWhy) {
    const struct {
        const char* what;
        // Each folder is built only when the loop calls its function, so a case writes and damages
        // its files just before they are opened.
        std::function<std::string()> folder;
        std::string file, why;
    } cases[] = {
        {"only its description", [] {
             const std::string f = folderWithFinder(testing::darkRowFinderNetwork());
             // The description stays behind. Half a pair is an error, not a folder without a
             // finder, which would open.
             std::remove((f + "/" + finderWeights).c_str());
             return f;
         }, finderWeights, "no such file"},
        {"a garbage description", [] {
             const std::string f = folderWithFinder(testing::darkRowFinderNetwork());
             // Both files are present here, so the refusal comes from parsing the description and
             // must name that file.
             writeText(f + "/" + finderDescription, "layer { not a network");
             return f;
         }, finderDescription, "not a Caffe network"},
        {"a row recogniser for a finder", [] {
             const std::string f = testing::writeRowModelFolder(testing::inkColumnNetwork('7'));
             // Both files are well formed and parse as a network. Only the check of what the
             // network gives can refuse them, and the message then names the weights.
             caffe::writeNetwork(testing::inkColumnNetwork('3'), f + "/" + finderDescription, f + "/" + finderWeights);
             return f;
         }, finderWeights, "not a row finder"},
    };
    for (const auto& c : cases) {
        // Starts as an empty string, so the searches below have terminated text to look in.
        char message[512] = "";
        ReadoutReader* reader = readoutReaderOpen(c.folder().c_str(), message, sizeof message);
        EXPECT_EQ(reader, nullptr) << c.what;
        // Does nothing for the null reader expected here, and frees the reader if a bad folder was
        // opened after all, since the loop goes on to the next case.
        readoutReaderClose(reader);
        EXPECT_NE(std::string(message).find(c.file), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(std::string(message).find(c.why), std::string::npos) << c.what << ": " << message;
    }
}

// The same path as a host takes it: encoded bytes go in through the C interface, and the text
// found by way of the finder comes out first.
TEST(FinderRows, AReaderWithAFinderReadsThePhotoThroughIt) {
    char message[256] = "";
    ReadoutReader* reader =
        readoutReaderOpen(folderWithFinder(testing::darkRowFinderNetwork()).c_str(), message, sizeof message);
    ASSERT_NE(reader, nullptr) << message;
    const std::vector<unsigned char> png = testing::encode(testing::smallDisplayPhoto());
    ReadoutReading readings[4];
    int count = 0;
    EXPECT_EQ(readoutReaderRead(reader, png.data(), static_cast<int>(png.size()), readings, 4, &count),
              READOUT_READER_OK);
    ASSERT_GE(count, 1);
    EXPECT_STREQ(readings[0].text, "7777");
    readoutReaderClose(reader);
}

}  // namespace
}  // namespace readout::reader
