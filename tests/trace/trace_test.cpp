// The stage report placed in the image, listed as text and drawn as a picture.
#include <string>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "trace/describe_stages.h"
#include "trace/draw_stages.h"
#include "trace/trace_image.h"
#include "trace/report_geometry.h"
#include "readout.h"
#include "support/fixture_networks.h"
#include "support/images.h"
#include "support/image_files.h"
#include "support/scenes.h"

namespace readout::testing {
namespace {

using namespace readout::trace;

const cv::Rect scenePanelRect(30, 20, 180, 80);  // the light panel of panelScene
// (30 + 220) / 2 = 125. The surround, at 60, is also darker than this, so a mask made with this
// limit means ink only inside the panel.
constexpr int ink = (sceneInk + scenePanel) / 2;   // darker than this is printed text

// A region at (30, 20) of the image with one line of two glyphs: a 7 and a rejected one.
Trace handMadeTrace() {
    Trace trace;
    trace.image = cv::Mat(60, 120, CV_8UC1, cv::Scalar(128));
    RegionReport region;
    region.rect = cv::Rect(31, 21, 80, 30);  // bordered image coordinates
    // Both boxes are in padded region coordinates, where (1, 1) is the region's first pixel. The
    // second is left out of the accepted list below, so the two stages differ in the report.
    region.candidates = {cv::Rect(5, 4, 20, 22), cv::Rect(40, 4, 20, 22)};
    region.accepted = {cv::Rect(5, 4, 20, 22)};
    // The line's box is in padded region coordinates and the glyph boxes are relative to the line.
    // Class 11 is the rejected glyph, which is why the text holds only the 7.
    region.lines = {{cv::Rect(4, 3, 60, 24), {{cv::Rect(1, 1, 20, 22), 7}, {cv::Rect(36, 1, 20, 22), 11}}}};
    region.text = "7";
    trace.report.regions = {region};
    trace.report.answer = "7";
    return trace;
}

TEST(ReportGeometry, PlacesEachStagesRectanglesInTheDecodedImage) {
    const Trace trace = handMadeTrace();
    const RegionReport& region = trace.report.regions[0];
    const LineReport& line = region.lines[0];
    // The bordered image has one extra pixel on each side, so (31, 21) becomes (30, 20); the size
    // is unchanged.
    EXPECT_EQ(regionInImage(region), cv::Rect(30, 20, 80, 30));
    // Padded region coordinates (1, 1) are the region's first pixel.
    EXPECT_EQ(boxInImage(region, cv::Rect(1, 1, 5, 5)), cv::Rect(30, 20, 5, 5));
    // The line at (4, 3) in the padded region lands at 30 + 4 - 1 = 33 and 20 + 3 - 1 = 22.
    EXPECT_EQ(lineInImage(region, line), cv::Rect(33, 22, 60, 24));
    // A glyph's offset is added to its line's place without taking off a pixel: 33 + 36 = 69 and
    // 22 + 1 = 23. Only the region step removes padding.
    EXPECT_EQ(glyphInImage(region, line, line.glyphs[1]), cv::Rect(69, 23, 20, 22));
}

TEST(ReportGeometry, GlyphBoxesOfARealRunCoverThePrintedInk) {
    cv::dnn::Net net = loadNetwork(constantNetwork(7));
    const cv::Mat scene = panelScene("808");
    const Trace trace = traceImage(encode(scene), net);
    ASSERT_EQ(trace.report.answer, "777");
    ASSERT_FALSE(trace.report.regions.empty());
    // The panel is expected as the last region tried; the rectangle check below confirms it before
    // the glyph boxes are used.
    const RegionReport& region = trace.report.regions.back();
    EXPECT_EQ(regionInImage(region), scenePanelRect);
    ASSERT_EQ(region.lines.size(), 1u);
    const LineReport& line = region.lines[0];
    ASSERT_EQ(line.glyphs.size(), 3u);

    cv::Mat covered(scene.size(), CV_8UC1, cv::Scalar(0));
    for (const GlyphReport& glyph : line.glyphs) {
        const cv::Rect box = glyphInImage(region, line, glyph);
        // An intersection equal to the box itself means that the box lies wholly inside the line.
        EXPECT_EQ(box & lineInImage(region, line), box) << "a glyph box outside its line";
        covered(box).setTo(255);
    }
    // Dark pixels that no glyph box covers. The next check looks at them inside the panel only,
    // because the darker surround would otherwise count as ink.
    cv::Mat inkOutside = (scene < ink) & ~covered;
    EXPECT_EQ(cv::countNonZero(inkOutside(scenePanelRect)), 0) << "printed ink that no glyph box covers";
    // Guards the check above, which would also pass if the scene held no ink at all.
    EXPECT_GT(cv::countNonZero((scene < ink) & covered), 0);
}

// The same bytes go through the library's predict, using the network given to ocrInit, and through
// traceImage with a network of its own. Both networks are built from the same constant
// description, so differing answers point to the stages. The empty text covers a panel with
// nothing printed on it, for which predict must still return READOUT_OK.
TEST(TraceImage, AgreesWithTheLibrarysAnswer) {
    const NetworkFiles files = writeTemporaryNetwork(constantNetwork(7), "seven");
    ASSERT_TRUE(ocrInit(files.prototxt.c_str(), files.weights.c_str()));
    cv::dnn::Net net = loadNetwork(constantNetwork(7));
    for (const std::string text : {"808", "1234", ""}) {
        const std::vector<unsigned char> bytes = encode(panelScene(text));
        std::string answer;
        ASSERT_EQ(predict(bytes, answer), READOUT_OK);
        const Trace trace = traceImage(bytes, net);
        EXPECT_EQ(trace.report.answer, answer) << "printed " << text;
        EXPECT_EQ(trace.image.size(), cv::Size(240, 120)) << "the decoded image, without the stages' border";
    }
}

// Undecodable bytes are reported through an empty image and no regions rather than an exception,
// and the description becomes a single line.
TEST(TraceImage, RecordsNothingForBytesThatAreNoImage) {
    cv::dnn::Net net = loadNetwork(constantNetwork(7));
    const Trace trace = traceImage({'n', 'o', 'p', 'e'}, net);
    EXPECT_TRUE(trace.image.empty());
    EXPECT_TRUE(trace.report.regions.empty());
    EXPECT_EQ(describeStages(trace), "not an image\n");
}

// Pins the exact text, line breaks included. The accepted box (5, 4) is listed at 30 + 5 - 1 = 34
// and 20 + 4 - 1 = 23, the same place as glyph 1, though the two reach it through different
// coordinates.
TEST(DescribeStages, ListsEveryStageInImageCoordinates) {
    EXPECT_EQ(describeStages(handMadeTrace()),
              "image 120x60, 1 regions tried\n"
              "region 1: 30,20 80x30, 2 digit-shaped boxes, 1 accepted, 1 lines read, text \"7\"\n"
              "  accepted:  34,23 20x22\n"
              "  line 1: 33,22 60x24, 2 glyphs\n"
              "    glyph 1: 34,23 20x22, class 7 '7'\n"
              "    glyph 2: 69,23 20x22, class 11 no character\n"
              "answer \"7\"\n");
}

// The columns of the drawing that hold exactly this colour.
std::vector<int> columnsOfColour(const cv::Mat& drawing, const cv::Vec3b& colour) {
    std::vector<int> columns;
    for (int x = 0; x < drawing.cols; ++x) {
        for (int y = 0; y < drawing.rows; ++y) {
            if (drawing.at<cv::Vec3b>(y, x) == colour) {
                columns.push_back(x);
                // One match is enough, so a column is listed once. As x only rises, the first and
                // last entries are the leftmost and rightmost columns of that colour.
                break;
            }
        }
    }
    return columns;
}

TEST(DrawStages, FramesEachGlyphInTheColourOfItsVerdictAtItsScaledPlace) {
    const Trace trace = handMadeTrace();
    const double scale = drawingScale(trace.image.size());
    const cv::Mat drawing = drawStages(trace, "hand-made");
    ASSERT_EQ(drawing.type(), CV_8UC3);
    EXPECT_GE(drawing.cols, static_cast<int>(trace.image.cols * scale));
    EXPECT_GT(drawing.rows, static_cast<int>(trace.image.rows * scale)) << "room for the answer and legend";

    // Colours are in OpenCV's blue, green, red order: green frames the glyph read as 7 and red the
    // rejected one. The colours must match exactly, and any other use of one outside its frame
    // would move the columns measured below.
    const struct {
        cv::Vec3b colour;
        cv::Rect glyph;  // in the image
    } cases[] = {{{0, 210, 0}, {34, 23, 20, 22}}, {{0, 0, 255}, {69, 23, 20, 22}}};
    for (const auto& c : cases) {
        const std::vector<int> columns = columnsOfColour(drawing, c.colour);
        ASSERT_FALSE(columns.empty());
        // The frame's outer edge lies within a pixel of the scaled box; the label sits above the box's left edge.
        EXPECT_NEAR(columns.front(), c.glyph.x * scale, 2.0);
        EXPECT_NEAR(columns.back(), c.glyph.br().x * scale, 2.0);
    }
}

// The longer side decides: 500 pixels are doubled to 1000 and 2560 are shrunk to 1000, whatever
// the shorter side is. Enlargement stops at 8, so a side of 100 is not taken to 10 times.
TEST(DrawingScale, EnlargesSmallImagesAndShrinksLargeOnes) {
    const struct {
        cv::Size size;
        double scale;
    } cases[] = {{{1, 1}, 8.0}, {{100, 40}, 8.0}, {{500, 31}, 2.0}, {{1000, 1000}, 1.0}, {{2560, 1440}, 1000.0 / 2560}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(drawingScale(c.size), c.scale) << c.size;
}

}  // namespace
}  // namespace readout::testing
