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

}  // namespace

cv::Mat sharpenAndBorder(cv::Mat& image) {
    cv::Mat sharpened;
    cv::GaussianBlur(image, sharpened, cv::Size(0, 0), blurSigma, 0.0, cv::BORDER_DEFAULT);
    cv::addWeighted(image, imageWeight, sharpened, blurWeight, 0.0, sharpened, -1);
    cv::copyMakeBorder(sharpened, sharpened, 1, 1, 1, 1, cv::BORDER_REPLICATE);
    cv::copyMakeBorder(image, image, 1, 1, 1, 1, cv::BORDER_REPLICATE);
    return sharpened;
}

std::string recognizeImage(cv::Mat& image, cv::dnn::Net& net, StageReport* report) {
    cv::Mat sharpened = sharpenAndBorder(image);
    TextRegions regions = findTextRegions(sharpened, image);
    std::string answer;
    for (size_t i = 0; i < regions.sharpened.size() && answer.empty(); ++i) {
        RegionReport* regionReport = nullptr;
        if (report) {
            report->regions.push_back({});
            regionReport = &report->regions.back();
            regionReport->rect = regions.rects[i];
        }
        answer = recognizeRegion(regions.sharpened[i], regions.plain[i], net, regionReport);
    }
    normalizeDecimalPoint(answer);
    if (report) report->answer = answer;
    return answer;
}

}  // namespace readout
