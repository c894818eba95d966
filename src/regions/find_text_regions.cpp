#include "regions/find_text_regions.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "regions/otsu_threshold.h"
#include "regions/scan_contours.h"

namespace readout {

namespace {

constexpr double minFillRatio = 0.8;  // must be exceeded
constexpr int minHeight = 8;
constexpr int minWidth = 6;
constexpr int minContrast = 24;

int cornerSum(const cv::Mat& binary, const cv::Rect& r) {
    const int right = r.x + r.width - 1;
    const int bottom = r.y + r.height - 1;
    return binary.at<uchar>(r.y, r.x) + binary.at<uchar>(r.y, right) + binary.at<uchar>(bottom, r.x) +
           binary.at<uchar>(bottom, right);
}

// Foreground must be the minority at the corners: with three or four white corners the image is inverted.
void makeCornersBackground(cv::Mat& binary) {
    const cv::Rect whole(0, 0, binary.cols, binary.rows);
    if (cornerSum(binary, whole) > 2 * 255) cv::bitwise_not(binary, binary);
}

bool acceptBox(const ContourBox& box, const cv::Mat& binary, const cv::Mat& sharpened) {
    if (!(box.fillRatio > minFillRatio)) return false;
    if (box.rect.height < minHeight) return false;
    if (box.rect.width < minWidth) return false;
    if (cornerSum(binary, box.rect) != 4 * 255) return false;
    return !isLowContrast(sharpened(box.rect), minContrast);
}

}  // namespace

// The extremes that cv::minMaxLoc reports, without the positions it also tracks: a loop the compiler vectorises.
bool isLowContrast(const cv::Mat& image, int minRange) {
    CV_Assert(image.type() == CV_8UC1);
    if (image.empty()) return minRange > 0;
    uchar smallest = 255;
    uchar largest = 0;
    for (int y = 0; y < image.rows; ++y) {
        const uchar* row = image.ptr<uchar>(y);
        for (int x = 0; x < image.cols; ++x) {
            smallest = std::min(smallest, row[x]);
            largest = std::max(largest, row[x]);
        }
    }
    return minRange > largest - smallest;
}

TextRegions findTextRegions(cv::Mat& sharpened, const cv::Mat& plain, int64_t* contoursLeft) {
    cv::Mat binary = otsuBinarize(sharpened, greyLevelsOf(sharpened));
    makeCornersBackground(binary);

    TextRegions regions;
    for (const ContourBox& box : scanContours(binary, false, cv::RETR_EXTERNAL, contoursLeft)) {
        if (regions.rects.size() == maxRegionBoxes) break;
        if (!acceptBox(box, binary, sharpened)) continue;
        regions.sharpened.push_back(sharpened(box.rect).clone());
        regions.plain.push_back(plain(box.rect).clone());
        regions.rects.push_back(box.rect);
        sharpened(box.rect).setTo(255);
    }

    if (!isLowContrast(sharpened, minContrast)) {
        const cv::Rect inner(1, 1, sharpened.cols - 2, sharpened.rows - 2);
        regions.sharpened.push_back(sharpened(inner));
        regions.plain.push_back(plain(inner));
        regions.rects.push_back(inner);
    }
    return regions;
}

}  // namespace readout
