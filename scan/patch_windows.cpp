#include "patch_windows.h"

#include <opencv2/imgproc.hpp>

#include "window_shape.h"

namespace readout::scan {

namespace {

constexpr double smoothing = 1.5;  // sigma before thresholding, reduced pixels
// The outline of a lit patch can run through the digits where the light fades at its edge: the window reaches
// a little beyond it. A dark patch (an LCD in a light panel) is outlined by its frame and kept as it is, since
// the light panel around it would take the threshold from its digits.
constexpr float growShare = 0.08f;

// Otsu's threshold of the pixels of gray inside mask (all pixels when mask is empty).
double otsuOf(const cv::Mat& gray, const cv::Mat& mask) {
    if (mask.empty()) {
        cv::Mat ignored;
        return cv::threshold(gray, ignored, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    }
    std::vector<uchar> values;
    for (int y = 0; y < gray.rows; ++y)
        for (int x = 0; x < gray.cols; ++x)
            if (mask.at<uchar>(y, x)) values.push_back(gray.at<uchar>(y, x));
    if (values.empty()) return -1.0;
    cv::Mat ignored;
    return cv::threshold(cv::Mat(values), ignored, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
}

void collect(const cv::Mat& foreground, bool lit, const cv::Mat& reduced, std::vector<Window>& windows) {
    cv::Mat opened;
    cv::morphologyEx(foreground, opened, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(opened, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    for (const auto& contour : contours) {
        Window window;
        if (!windowOfContour(contour, reduced, "patch", window)) continue;
        const float grow = lit ? 2 * growShare * window.rect.size.height : 0.0f;
        window.rect.size += cv::Size2f(grow, grow);
        windows.push_back(window);
    }
}

}  // namespace

std::vector<Window> patchWindows(const cv::Mat& reduced) {
    cv::Mat smooth;
    cv::GaussianBlur(reduced, smooth, cv::Size(0, 0), smoothing);
    // Three cuts: the global split, and the split within each of its sides, for scenes of three levels
    // (a dark window in a light panel on a darker wall).
    cv::Mat bright;
    const double middle = cv::threshold(smooth, bright, otsuOf(smooth, {}), 255, cv::THRESH_BINARY);
    const cv::Mat dark = ~bright;
    const double thresholds[] = {middle, otsuOf(smooth, dark), otsuOf(smooth, bright)};
    std::vector<Window> windows;
    for (double threshold : thresholds) {
        if (threshold < 0) continue;
        cv::Mat above;
        cv::threshold(smooth, above, threshold, 255, cv::THRESH_BINARY);
        collect(above, true, reduced, windows);
        collect(~above, false, reduced, windows);
    }
    return windows;
}

}  // namespace readout::scan
