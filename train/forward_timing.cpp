/*
 * Times classifyImage on one random image after an untimed first pass, and takes the median so
 * that a few slow passes hardly move the result.
 */
#include "forward_timing.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "classify/classify_image.h"
#include "sample.h"

namespace readout::train {

double medianForwardMicroseconds(cv::dnn::Net& net, int passes) {
    cv::Mat image(imageSide, imageSide, CV_8U);
    cv::randu(image, 0, 256);
    classifyImage(image, net);  // the first pass allocates
    std::vector<double> times;
    for (int i = 0; i < passes; ++i) {
        const auto start = std::chrono::steady_clock::now();
        classifyImage(image, net);
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    // Only the middle element needs its place; of 4 times it is the third smallest. At least one
    // pass is required.
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

}  // namespace readout::train
