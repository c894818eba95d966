// Writes rendered device fronts with their rows (green) and printed numbers (red) drawn on them, for a person to
// look at, and the median time one took to render: front_writer FOLDER COUNT [FIRST_SEED]; FOLDER "-" only times.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "fronts/render_front.h"

namespace {

// Draws into the image it is given. Corners are rounded to whole pixels for the integer points,
// and the closed flag joins the last corner back to the first.
void drawQuads(cv::Mat& image, const std::vector<readout::train::RowQuad>& quads, const cv::Scalar& colour) {
    for (const readout::train::RowQuad& q : quads) {
        std::vector<cv::Point> points;
        for (const cv::Point2f& p : q.corners) points.emplace_back(cvRound(p.x), cvRound(p.y));
        cv::polylines(image, points, true, colour, 1, cv::LINE_AA);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: front_writer FOLDER COUNT [FIRST_SEED]\n";
        return 2;
    }
    // Keeps OpenCV's own loops on one thread, so the times below don't depend on how many cores
    // are free.
    cv::setNumThreads(1);
    const std::string folder = argv[1];
    const int count = std::atoi(argv[2]);
    // Seeds run upwards from here: COUNT 3 with FIRST_SEED 40 renders 40, 41 and 42.
    const uint64_t first = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 0;
    std::vector<double> millis;
    for (int i = 0; i < count; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const readout::train::LabelledFront front = readout::train::renderLabelledFront(first + i);
        // The clock is read before any drawing or file writing, so only the rendering is timed.
        millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        const std::string name = std::to_string(first + i) + "-" + front.sample.kind;
        std::cout << name << " " << front.sample.image.cols << "x" << front.sample.image.rows << " "
                  << front.sample.rows.size() << " rows " << millis.back() << " ms\n";
        if (folder == "-") continue;
        cv::Mat shown;
        // The conversion makes a separate colour image, so the quads stay off the grey one written
        // as "-plain" below. Colours are in blue, green, red order.
        cv::cvtColor(front.sample.image, shown, cv::COLOR_GRAY2BGR);
        drawQuads(shown, front.sample.rows, cv::Scalar(0, 255, 0));
        drawQuads(shown, front.printedNumbers, cv::Scalar(0, 0, 255));
        cv::imwrite(folder + "/" + name + ".png", shown);
        cv::imwrite(folder + "/" + name + "-plain.png", front.sample.image);
    }
    std::sort(millis.begin(), millis.end());
    // Needs the sorted times: the last is the slowest, and for an even count the upper of the
    // middle two is the median, as index 2 of 4. With no renders there is no last element to read,
    // hence the check.
    if (!millis.empty()) std::cout << "median " << millis[millis.size() / 2] << " ms, slowest " << millis.back() << " ms\n";
    return 0;
}
