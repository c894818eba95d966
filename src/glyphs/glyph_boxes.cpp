/*
 * Finds the glyphs of a binary line by summing its pixels down the columns, and lets the
 * classifier settle how to divide runs too wide for one glyph. projectGlyphBoxes blanks bars and
 * turns runs of non-empty columns into boxes; findGlyphBoxes then keeps each box or swaps it for
 * the cut that gets more votes. Boxes come from the binary image and votes from the grey one, so
 * both must cover the same pixels.
 */
#include "glyphs/glyph_boxes.h"

#include <opencv2/imgproc.hpp>

#include "classify/classify_glyph.h"
#include "classify/classify_image.h"
#include "common/arithmetic.h"
#include "common/recognition_budget.h"
#include "glyphs/glyph_pair.h"

namespace readout {

namespace {

constexpr double maxGlyphRatio = 0.85;  // boxes wider than this times their height hold touching glyphs
constexpr double splitAspectRatios[] = {0.58, 0.68};

struct Projection {
    std::vector<int> columnSums;
    int top = 0;     // first row holding a white pixel
    int bottom = 0;  // one past the last such row
};

// The integral table has an extra zero row and column, so neighbouring differences along its last
// row are column sums and those down its last column are row sums. An all-black line leaves top at
// rows and bottom at 0.
Projection project(const cv::Mat& binaryLine) {
    cv::Mat integralTable;
    cv::integral(binaryLine, integralTable, CV_32S);
    const int rows = binaryLine.rows;
    const int cols = binaryLine.cols;
    Projection projection;
    projection.columnSums.resize(cols);
    const int* last = integralTable.ptr<int>(rows);
    for (int i = 0; i < cols; ++i) projection.columnSums[i] = last[i + 1] - last[i];

    projection.top = rows;
    projection.bottom = 0;
    for (int y = 0; y < rows; ++y) {
        if (integralTable.ptr<int>(y + 1)[cols] - integralTable.ptr<int>(y)[cols] > 0) {
            if (projection.top == rows) projection.top = y;
            projection.bottom = y + 1;
        }
    }
    return projection;
}

// A run of full-height columns between empty columns (or the line's ends) is a bar, not a glyph.
void eraseBars(cv::Mat& binaryLine, const std::vector<int>& columnSums) {
    const int cols = binaryLine.cols;
    const int full = 255 * binaryLine.rows;
    int i = 0;
    while (i < cols) {
        // A full column next to a partly filled one is taken as part of a glyph, so a bar can
        // start only after an empty column or at the line's start.
        const bool startsBar = columnSums[i] == full && (i == 0 || columnSums[i - 1] == 0);
        if (!startsBar) {
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < cols && columnSums[j] == full) ++j;
        if (j == cols || columnSums[j] == 0) binaryLine.colRange(i, j).setTo(0);
        i = j + 1;
    }
}

// Rounds to the nearest count: a 90 x 100 box gives 1.55 + 0.5, so 2 pieces, at ratio 0.58, and
// 1.32 + 0.5, so 1 piece, at 0.68.
int pieceCount(const cv::Rect& box, double ratio) {
    return truncateToInt(static_cast<double>(box.width) / box.height / ratio + 0.5);
}

// The most classifier reads the boxes can cost: one for a box read whole; for a box split, every piece of both
// cuts voting, then the pieces of the chosen one read.
int64_t mostReads(const std::vector<cv::Rect>& boxes) {
    int64_t reads = 0;
    for (const cv::Rect& box : boxes) {
        if (!holdsTouchingGlyphs(box)) {
            ++reads;
            continue;
        }
        int64_t most = 0;
        for (double ratio : splitAspectRatios) {
            reads += pieceCount(box, ratio);
            most = std::max<int64_t>(most, pieceCount(box, ratio));
        }
        // The winning cut is not known yet, so the larger is assumed: cuts of 2 and 1 pieces cost
        // 3 votes and 2 reads, 5 in all.
        reads += most;
    }
    return reads;
}

int countReadPieces(const std::vector<cv::Rect>& pieces, const cv::Mat& gray, cv::dnn::Net& net) {
    int votes = 0;
    for (const cv::Rect& piece : pieces) {
        const auto entry = makeGlyphPair(gray, piece, false);
        if (entry && classifyGlyph(*entry, net) <= decimalPointClass) ++votes;
    }
    return votes;
}

}  // namespace

// Positions come from the unrounded offset, so truncation does not build up, and the last piece
// takes what remains: a width of 100 in 3 pieces gives offsets 0, 33, 66 and widths 33, 33, 34.
std::vector<cv::Rect> cutBox(const cv::Rect& box, double ratio) {
    const int n = pieceCount(box, ratio);
    const double step = static_cast<double>(box.width) / n;
    std::vector<cv::Rect> pieces;
    double offset = 0.0;
    for (int i = 0; i < n; ++i) {
        const int x = truncateToInt(box.x + offset);
        const int width = i + 1 < n ? truncateToInt(step) : box.width - truncateToInt(offset);
        pieces.emplace_back(x, box.y, width, box.height);
        offset += step;
    }
    return pieces;
}

std::vector<std::vector<cv::Rect>> trialCuts(const cv::Rect& box) {
    std::vector<std::vector<cv::Rect>> cuts;
    for (double ratio : splitAspectRatios) cuts.push_back(cutBox(box, ratio));
    return cuts;
}

bool holdsTouchingGlyphs(const cv::Rect& box) { return static_cast<double>(box.width) / box.height > maxGlyphRatio; }

std::vector<cv::Rect> splitTouchingGlyphs(const cv::Rect& box, const cv::Mat& grayLine, cv::dnn::Net& net) {
    const cv::Mat gray = grayLine.clone();
    std::vector<cv::Rect> best;
    // Starting below zero lets the first cut win even when none of its pieces gets a vote.
    int bestVotes = -1;
    for (std::vector<cv::Rect>& pieces : trialCuts(box)) {
        const int votes = countReadPieces(pieces, gray, net);
        if (votes > bestVotes) {
            bestVotes = votes;
            best = std::move(pieces);
        }
    }
    return best;
}

std::vector<cv::Rect> projectGlyphBoxes(cv::Mat& binaryLine) {
    eraseBars(binaryLine, project(binaryLine).columnSums);
    // Projected again because an erased bar would otherwise still count as a run and stretch top
    // and bottom to the whole line.
    const Projection projection = project(binaryLine);
    const int cols = binaryLine.cols;
    const int height = projection.bottom - projection.top;

    std::vector<cv::Rect> boxes;
    int i = 0;
    while (i < cols) {
        if (projection.columnSums[i] <= 0) {
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < cols && projection.columnSums[j] > 0) ++j;
        boxes.emplace_back(i, projection.top, j - i, height);
        i = j + 1;
    }
    return boxes;
}

std::vector<cv::Rect> findGlyphBoxes(cv::Mat& binaryLine, const cv::Mat& grayLine, cv::dnn::Net& net,
                                     int64_t* readsLeft) {
    const std::vector<cv::Rect> projected = projectGlyphBoxes(binaryLine);
    // Charged before the first network call, so a refused line costs no reads, though its bars are
    // already erased.
    if (readsLeft != nullptr && !spend(*readsLeft, mostReads(projected))) return {};
    std::vector<cv::Rect> boxes;
    for (const cv::Rect& box : projected) {
        if (holdsTouchingGlyphs(box)) {
            const std::vector<cv::Rect> pieces = splitTouchingGlyphs(box, grayLine, net);
            boxes.insert(boxes.end(), pieces.begin(), pieces.end());
        } else {
            boxes.push_back(box);
        }
    }
    return boxes;
}

}  // namespace readout
