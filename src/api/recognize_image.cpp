#include "api/recognize_image.h"

#include <opencv2/imgproc.hpp>

#include "api/decimal_point.h"
#include "recognize/recognize_region.h"
#include "regions/find_text_regions.h"

namespace readout {

namespace {

constexpr double blurSigma = 3.0;
constexpr double imageWeight = 1.5;
constexpr double blurWeight = -0.9;

// Sets the outer frame of an image to its nearest inside pixels, as BORDER_REPLICATE pads.
void replicateFrame(cv::Mat& bordered) {
    const int last = bordered.cols - 1;
    for (int y = 1; y < bordered.rows - 1; ++y) {
        uchar* row = bordered.ptr<uchar>(y);
        row[0] = row[1];
        row[last] = row[last - 1];
    }
    bordered.row(1).copyTo(bordered.row(0));
    bordered.row(bordered.rows - 2).copyTo(bordered.row(bordered.rows - 1));
}

}  // namespace

cv::Mat sharpenWithBorder(const cv::Mat& image) {
    // Made in place in the bordered image: the blur and the sharpening write its inside, the frame follows.
    cv::Mat bordered(image.rows + 2, image.cols + 2, CV_8UC1);
    cv::Mat inside = bordered(cv::Rect(1, 1, image.cols, image.rows));
    cv::GaussianBlur(image, inside, cv::Size(0, 0), blurSigma, 0.0, cv::BORDER_DEFAULT);
    cv::addWeighted(image, imageWeight, inside, blurWeight, 0.0, inside, -1);
    CV_Assert(inside.data == bordered.ptr(1, 1));  // written where the frame expects it
    replicateFrame(bordered);
    return bordered;
}

std::string recognizeImage(cv::Mat& image, cv::dnn::Net& net, StageReport* report, RecognitionBudget budget) {
    cv::Mat sharpened = sharpenWithBorder(image);
    cv::copyMakeBorder(image, image, 1, 1, 1, 1, cv::BORDER_REPLICATE);

    TextRegions regions = findTextRegions(sharpened, image, &budget.contours);
    std::string answer;
    for (size_t i = 0; i < regions.sharpened.size() && answer.empty(); ++i) {
        RegionReport* regionReport = nullptr;
        if (report) {
            report->regions.push_back({});
            regionReport = &report->regions.back();
            regionReport->rect = regions.rects[i];
        }
        answer = recognizeRegion(regions.sharpened[i], regions.plain[i], net, budget, regionReport);
    }
    normalizeDecimalPoint(answer);
    if (report) {
        report->answer = answer;
        report->budgetLeft = budget;
    }
    return answer;
}

}  // namespace readout
