// readout-picture MODELS IMAGE OUTPUT [WIDTH]: the image with the learned reader's answer drawn on it, its row's
// four corners joined and its text and confidence above, scaled to WIDTH pixels wide (default 640); the README's
// picture is made with it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "files/file_bytes.h"
#include "readout_reader.hpp"

namespace {

constexpr int defaultWidth = 640;
// OpenCV orders channels blue, green, red, so this is a green.
const cv::Scalar answerColour(64, 224, 0);
const cv::Scalar labelGround(0, 0, 0);

// The corners are in pixels of the image as read while image is already resized, so each is
// multiplied by scale before drawing. The first corner also anchors the label.
void drawReading(cv::Mat& image, const readout::Reading& reading, double scale) {
    std::vector<cv::Point> corners;
    for (const readout::Corner& corner : reading.corners) {
        corners.emplace_back(cvRound(corner.x * scale), cvRound(corner.y * scale));
    }
    // Line width follows the picture: 640 columns give 3, and anything under 600 stays at 2.
    const int thickness = std::max(2, image.cols / 200);
    cv::polylines(image, corners, true, answerColour, thickness, cv::LINE_AA);
    char label[64];
    // snprintf cuts a long reading to fit the buffer, so the confidence can be lost from the label
    // but nothing is overrun.
    std::snprintf(label, sizeof label, "%s  %.2f", reading.text.c_str(), reading.confidence);
    const double fontScale = image.cols / 640.0;
    int baseline = 0;
    const cv::Size size = cv::getTextSize(label, cv::FONT_HERSHEY_SIMPLEX, fontScale, thickness, &baseline);
    // putText takes the left end of the baseline, so a row near the top edge pushes the label down
    // instead of off the picture: with text 22 high, thickness 3 and a corner at y 10, max(28, 4)
    // puts the baseline at 28.
    const cv::Point origin(corners[0].x, std::max(size.height + 2 * thickness, corners[0].y - 2 * thickness));
    cv::rectangle(image, origin + cv::Point(-thickness, baseline),
                  origin + cv::Point(size.width + thickness, -size.height - thickness), labelGround, cv::FILLED);
    cv::putText(image, label, origin, cv::FONT_HERSHEY_SIMPLEX, fontScale, answerColour, thickness, cv::LINE_AA);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: readout-picture MODELS IMAGE OUTPUT [WIDTH]\n");
        return 2;
    }
    std::vector<unsigned char> bytes;
    std::string error;
    if (!readout::files::readFileBytes(argv[2], bytes, error)) {
        std::fprintf(stderr, "readout-picture: %s: %s\n", argv[2], error.c_str());
        return 3;
    }
    cv::Mat image = cv::imdecode(bytes, cv::IMREAD_COLOR);
    if (image.empty()) {
        std::fprintf(stderr, "readout-picture: %s is no image\n", argv[2]);
        return 3;
    }
    try {
        readout::LearnedReader reader(argv[1]);
        const readout::ReaderAnswer answer = reader.read(bytes);
        const int width = argc > 4 ? std::atoi(argv[4]) : defaultWidth;
        // Must be computed before the resize changes image.cols. A width of 0 or below, which is
        // also what atoi gives for text that is no number, keeps the original size.
        const double scale = width > 0 ? static_cast<double>(width) / image.cols : 1.0;
        cv::resize(image, image, cv::Size(), scale, scale, cv::INTER_AREA);
        // Without a reading the scaled image is still written, unmarked, and the exit code is 0.
        if (answer.code == 0 && !answer.readings.empty()) drawReading(image, answer.readings.front(), scale);
        if (!cv::imwrite(argv[3], image)) {
            std::fprintf(stderr, "readout-picture: cannot write %s\n", argv[3]);
            return 5;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "readout-picture: %s\n", error.what());
        return 4;
    }
    return 0;
}
