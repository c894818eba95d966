#pragma once

#include <array>
#include <string>

#include <opencv2/core.hpp>

namespace readout::reader {

// One number read in an image: its text, how sure the recogniser is (0 to 1) and the four corners of the part
// of its row that holds it (top left, top right, bottom right, bottom left), in the image's pixels.
struct Reading {
    std::string text;
    float confidence = 0;
    std::array<cv::Point2f, 4> corners;
    float leastCharacter = 0;  // the least probability among its characters (1 for no character)
};

}  // namespace readout::reader
