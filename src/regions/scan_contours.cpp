#include "regions/scan_contours.h"

#include <opencv2/imgproc.hpp>

#include "common/arithmetic.h"

namespace readout {

namespace {

void clearFrame(cv::Mat& image) {
    image.row(0).setTo(0);
    image.row(image.rows - 1).setTo(0);
    image.col(0).setTo(0);
    image.col(image.cols - 1).setTo(0);
}

}  // namespace

std::vector<ContourBox> scanContours(const cv::Mat& image, bool invert, int mode) {
    cv::Mat work;
    if (invert) {
        cv::bitwise_not(image, work);
    } else {
        work = image.clone();
    }
    clearFrame(work);

    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(work, contours, mode, cv::CHAIN_APPROX_SIMPLE, cv::Point(0, 0));

    std::vector<ContourBox> boxes;
    boxes.reserve(contours.size());
    for (const auto& contour : contours) {
        ContourBox box;
        box.rect = cv::boundingRect(contour);
        box.area = cv::contourArea(contour, false);
        box.fillRatio = box.area / static_cast<double>(rectArea(box.rect));
        box.aspectRatio = static_cast<double>(box.rect.width) / static_cast<double>(box.rect.height);
        boxes.push_back(box);
    }
    return boxes;
}

}  // namespace readout
