#include "support/scenes.h"

#include <stdexcept>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace readout::testing {

cv::Mat panelWithText(const std::string& text) {
    cv::Mat scene(104, 240, CV_8UC1, cv::Scalar(50));
    scene(textPanel).setTo(230);
    cv::putText(scene, text, cv::Point(50, 70), cv::FONT_HERSHEY_SIMPLEX, 1.5, cv::Scalar(20), 4);
    return scene;
}

std::string writeImage(const std::string& path, const cv::Mat& image) {
    if (!cv::imwrite(path, image)) throw std::runtime_error("cannot write " + path);
    return path;
}

}  // namespace readout::testing
