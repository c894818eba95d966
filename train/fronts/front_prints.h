#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "finder_sample.h"
#include "front_display.h"
#include "random_source.h"

namespace readout::train {

// A line of printed text drawn into its own 8-bit mask (255 covered), and its ink's box in the mask.
struct PrintedText {
    cv::Mat mask;
    cv::Rect ink;
};

PrintedText printText(const std::string& text, const std::string& font, int height);

// Blends level into canvas (32-bit float grey, in place) where the mask covers it, the mask's top-left at topLeft;
// what falls outside the canvas is dropped.
void stamp(cv::Mat& canvas, const cv::Mat& mask, cv::Point topLeft, double level);

// A free spot for a box of this size inside area, clear of every taken box by spacing pixels; empty when none was
// found in a few tries. near, when not empty, is where the spot is wanted next to.
cv::Rect findRoom(cv::Size size, const cv::Rect& area, const std::vector<cv::Rect>& taken, int spacing,
                  const cv::Rect& near, RandomSource& random);

// A grey level that stands out from level by contrast at least, lighter or darker.
double contrastingLevel(double level, double contrast, RandomSource& random);

// What a device prints around its display: words and units, and numbers that are no reading (serials, dates,
// models, ratings, prices on stickers, barcodes with their digits). Drawn on the panel (32-bit float grey, in
// place) clear of taken, which gains their boxes; returns the quads of the printed numbers. digitPixels sets their
// scale; near is the display window, some go right beside it.
std::vector<RowQuad> printMarkings(cv::Mat& panel, std::vector<cv::Rect>& taken, DeviceKind device, double panelLevel,
                                   double digitPixels, const cv::Rect& near, RandomSource& random);

}  // namespace readout::train
