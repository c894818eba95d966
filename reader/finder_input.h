#pragma once

#include <opencv2/core.hpp>

namespace readout::reader {

// How the row finder sees a photo and what its output cells mean; the trainer labels its photos with the same
// numbers.
constexpr int finderLongSide = 512;        // the photo's longer side as the finder sees it
constexpr int finderStride = 8;            // input pixels per output cell, along both sides
constexpr double rowCoreHeight = 0.5;      // a row's core, the cells labelled inside it: the middle half of its
constexpr double rowCoreEndInset = 0.25;   // height, its length less a quarter of its height at either end
constexpr int finderOutputs = 2;           // per cell: the score of lying in a row's core, the log of its
                                           // row's height in cells
constexpr double finderMinSpread = 8.0;    // grey levels: a flat photo is not stretched into noise

// The finder's input for a grey photo: scaled so that its longer side is longSide, standardised to zero
// mean and unit spread (CV_32F), padded with zeros to multiples of finderStride. scale is the finder's pixels per
// photo pixel; scaled is the photo at that size, from which smaller inputs are cheaply made.
struct FinderInput {
    cv::Mat input;
    double scale = 1.0;
    cv::Mat scaled;
};
FinderInput finderInput(const cv::Mat& grey, int longSide = finderLongSide);

// The same for a photo already scaled: only standardised and padded.
cv::Mat standardisedAndPadded(const cv::Mat& scaledGrey);

}  // namespace readout::reader
