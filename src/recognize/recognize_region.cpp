#include "recognize/recognize_region.h"

#include <vector>

#include <opencv2/imgproc.hpp>

#include "classify/classify_glyph.h"
#include "classify/classify_image.h"
#include "common/arithmetic.h"
#include "glyphs/segment_glyphs.h"
#include "lines/line_grouping.h"
#include "lines/score_candidates.h"
#include "recognize/consolidate_boxes.h"
#include "recognize/extract_components.h"

namespace readout {

namespace {

std::vector<cv::Rect> rectsOf(const std::vector<CandidateBox>& boxes) {
    std::vector<cv::Rect> rects;
    for (const CandidateBox& box : boxes) rects.push_back(rectOf(box));
    return rects;
}

}  // namespace

std::string recognizeRegion(cv::Mat& sharpened, cv::Mat& plain, cv::dnn::Net& net, RecognitionBudget& budget,
                            RegionReport* report) {
    // A view takes its border from the pixels around it, as OpenCV pads sub-matrices.
    cv::copyMakeBorder(sharpened, sharpened, 1, 1, 1, 1, cv::BORDER_REPLICATE, cv::Scalar(0));
    cv::copyMakeBorder(plain, plain, 1, 1, 1, 1, cv::BORDER_REPLICATE, cv::Scalar(0));

    const std::vector<ContourBox> boxes = consolidateBoxes(
        extractComponents(sharpened, cv::RETR_LIST, &budget.contours), sharpened.cols, sharpened.rows);
    std::vector<CandidateBox> candidates = selectCandidates(boxes);
    if (report) report->candidates = rectsOf(candidates);
    if (!spend(budget.candidates, static_cast<int64_t>(candidates.size()))) return "";
    const std::vector<CandidateBox> accepted = scoreCandidates(candidates, plain, net);
    if (report) report->accepted = rectsOf(accepted);
    if (static_cast<int64_t>(accepted.size()) > maxAcceptedInRegion) return "";
    std::vector<CandidateBox> lineBoxes = collectLineBoxes(boxes, accepted);
    if (!spend(budget.lineBoxes, static_cast<int64_t>(lineBoxes.size()))) return "";
    const std::vector<cv::Rect> lines = takeLinesLargestFirst(lineBoxes);

    std::string text;
    for (const cv::Rect& line : lines) {
        if (!spend(budget.linePixels, rectArea(line))) continue;  // smaller lines may still fit
        LineReport* lineReport = nullptr;
        if (report) {
            report->lines.push_back({line, {}});
            lineReport = &report->lines.back();
        }
        for (const Glyph& glyph : segmentGlyphs(line, plain, net, &budget)) {
            const int classIndex = classifyGlyph(glyph.images, net);
            if (classIndex <= decimalPointClass) text += glyphChar(static_cast<float>(classIndex));
            if (lineReport) lineReport->glyphs.push_back({glyph.box, classIndex});
        }
        if (!text.empty()) break;
    }
    if (report) report->text = text;
    return text;
}

}  // namespace readout
