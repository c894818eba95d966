/*
 * Saves a matrix through OpenCV, turning a false result into an exception that names the path.
 */
#include "support/image_files.h"

#include <stdexcept>

#include <opencv2/imgcodecs.hpp>

namespace readout::testing {

std::string writeImage(const std::string& path, const cv::Mat& image) {
    if (!cv::imwrite(path, image)) throw std::runtime_error("cannot write " + path);
    return path;
}

}  // namespace readout::testing
