#include "regions/scan_contours.h"

#include <cmath>
#include <cstdint>

#include <opencv2/core/core_c.h>
#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>

#include "common/arithmetic.h"

namespace readout {

namespace {

// Ends the tracing when it is left early, by a return or an error.
struct ContourScanner {
    CvContourScanner scanner;
    ~ContourScanner() {
        if (scanner != nullptr) cvEndFindContours(&scanner);
    }
};

cv::Rect boundsOf(const std::vector<cv::Point>& points) {
    int left = points[0].x, right = points[0].x, top = points[0].y, bottom = points[0].y;
    for (const cv::Point& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return cv::Rect(left, top, right - left + 1, bottom - top + 1);
}

// The shoelace sum of integer points is an integer that double holds exactly for any image, so summing it in
// 64-bit integers gives the very value cv::contourArea gives.
double unorientedArea(const std::vector<cv::Point>& points) {
    int64_t twiceArea = 0;
    cv::Point previous = points.back();
    for (const cv::Point& p : points) {
        twiceArea += int64_t{previous.x} * p.y - int64_t{previous.y} * p.x;
        previous = p;
    }
    return std::fabs(static_cast<double>(twiceArea) * 0.5);
}

}  // namespace

std::vector<ContourBox> scanContours(const cv::Mat& image, bool invert, int mode, int64_t* contoursLeft) {
    cv::Mat work;
    if (invert) {
        cv::bitwise_not(image, work);
    } else {
        work = image.clone();
    }
    return traceContours(work, mode, contoursLeft);
}

// The tracer behind cv::findContours, called directly: it clears the frame of the image and takes every non-zero
// pixel as foreground, as the scan requires, and it works in that image instead of padding a copy of it. It is
// driven contour by contour, as cvFindContours drives it, so that it can stop; its contours are read straight
// from its storage, in the order cv::findContours would list them.
std::vector<ContourBox> traceContours(cv::Mat& work, int mode, int64_t* contoursLeft) {
    if (contoursLeft != nullptr && *contoursLeft < 0) return {};
    CvMat header = cvMat(work);
    cv::MemStorage storage(cvCreateMemStorage());
    ContourScanner scanner{
        cvStartFindContours(&header, storage, sizeof(CvContour), mode, CV_CHAIN_APPROX_SIMPLE, cvPoint(0, 0))};
    int64_t traced = 0;
    while (cvFindNextContour(scanner.scanner) != nullptr) {
        if (contoursLeft != nullptr && ++traced > *contoursLeft) {
            *contoursLeft = -1;
            return {};
        }
    }
    if (contoursLeft != nullptr) *contoursLeft -= traced;
    CvSeq* first = cvEndFindContours(&scanner.scanner);
    if (first == nullptr) return {};

    cv::Seq<CvSeq*> contours(cvTreeToNodeSeq(first, sizeof(CvSeq), storage));
    std::vector<ContourBox> boxes;
    boxes.reserve(contours.size());
    std::vector<cv::Point> points;
    for (cv::SeqIterator<CvSeq*> it = contours.begin(); it != contours.end(); ++it) {
        const CvSeq* contour = *it;
        points.resize(contour->total);
        cvCvtSeqToArray(contour, points.data());
        ContourBox box;
        box.rect = boundsOf(points);
        box.area = unorientedArea(points);
        box.fillRatio = box.area / static_cast<double>(rectArea(box.rect));
        box.aspectRatio = static_cast<double>(box.rect.width) / static_cast<double>(box.rect.height);
        boxes.push_back(box);
    }
    return boxes;
}

}  // namespace readout
