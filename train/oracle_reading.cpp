/*
 * Spells the number in a scene with the scene's own labels deciding what each box holds. Regions
 * are tried in order; in each, boxes labelled as digits are accepted and grouped into lines, and a
 * line is cut into glyph boxes whose labels become its text. The first line that yields text ends
 * the search. Boxes come in region or line coordinates and are shifted to image coordinates before
 * their label is looked up.
 */
#include "oracle_reading.h"

#include <opencv2/core.hpp>

#include "api/decimal_point.h"
#include "export_check.h"
#include "glyphs/binarize_local.h"
#include "glyphs/glyph_boxes.h"
#include "glyphs/segment_glyphs.h"
#include "label_overlap.h"
#include "lines/line_grouping.h"
#include "lines/score_candidates.h"
#include "prepared_region.h"
#include "rejecting_network.h"
#include "sample.h"

namespace readout::train {

namespace {

bool isCharacter(int label) { return label >= 0 && label <= pointClass; }

struct Oracle {
    const Scene& scene;
    // Where the training labels cannot decide, the best guess: the ceiling should not count their doubt.
    int label(const cv::Rect& box) const {
        const int sure = labelForBox(box, scene.chars);
        return sure == unlabelled ? mostCoveredClass(box, scene.chars) : sure;
    }
};

std::vector<cv::Rect> oracleSplit(const Oracle& o, const cv::Rect& box, const cv::Mat& gray, cv::Point origin) {
    std::vector<cv::Rect> best;
    // Starts below zero so that the first cut is taken even when none of its pieces gets a vote.
    // On a tie the earlier cut stays: votes of 1, 2, 2 choose the second.
    int bestVotes = -1;
    for (std::vector<cv::Rect>& cut : trialCuts(box)) {
        int votes = 0;
        for (const cv::Rect& piece : cut) votes += makeGlyphPair(gray, piece, false) && isCharacter(o.label(piece + origin));
        if (votes > bestVotes) {
            bestVotes = votes;
            best = std::move(cut);
        }
    }
    return best;
}

std::string oracleLine(const Oracle& o, const cv::Rect& line, cv::Mat& plain, cv::Point offset, cv::dnn::Net& net) {
    // A deep copy, since plain(line) shares its pixels with the region image: without it the
    // comparison below would find no change.
    const cv::Mat before = plain(line).clone();
    segmentGlyphs(line, plain, net);  // for the inversion it leaves in the region image
    const cv::Mat gray = plain(line);
    cv::Mat binary = binarizeLocal(before);
    // Any changed pixel is taken as an inversion, and the binary image, made from the pixels
    // before it, is flipped to match gray.
    if (cv::countNonZero(before != gray) > 0) cv::bitwise_not(binary, binary);
    const cv::Point origin = line.tl() + offset;
    std::string text;
    for (const cv::Rect& box : projectGlyphBoxes(binary)) {
        const std::vector<cv::Rect> pieces =
            holdsTouchingGlyphs(box) ? oracleSplit(o, box, gray, origin) : std::vector<cv::Rect>{box};
        for (const cv::Rect& piece : pieces) {
            const int label = o.label(piece + origin);
            if (makeGlyphPair(gray, piece, false) && isCharacter(label)) text += label == pointClass ? '.' : char('0' + label);
        }
    }
    return text;
}

}  // namespace

std::string oracleReading(const Scene& scene) {
    thread_local cv::dnn::Net net = loadWithOpenCV(rejectingNetwork());
    const Oracle o{scene};
    std::string text;
    for (PreparedRegion& region : prepareRegions(scene.image)) {
        std::vector<CandidateBox> accepted;
        for (CandidateBox& c : selectCandidates(region.boxes)) {
            const int label = o.label(rectOf(c) + region.offset);
            // Stricter than isCharacter: a decimal point does not count as an accepted candidate,
            // though it is still spelled within a line.
            if (label >= 0 && label < pointClass) {
                c.accepted = true;
                accepted.push_back(c);
            }
        }
        std::vector<CandidateBox> lineBoxes = collectLineBoxes(region.boxes, accepted);
        for (const cv::Rect& line : takeLinesLargestFirst(lineBoxes)) {
            text = oracleLine(o, line, region.plain, region.offset, net);
            if (!text.empty()) break;
        }
        if (!text.empty()) break;
    }
    normalizeDecimalPoint(text);
    return text;
}

}  // namespace readout::train
