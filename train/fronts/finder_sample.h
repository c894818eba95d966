#pragma once

#include <array>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace readout::train {

// One number row of a display's reading: its corners in image pixels, in reading order top-left, top-right,
// bottom-right, bottom-left, tight around the ink of the row's characters (digits, point, minus).
struct RowQuad {
    std::array<cv::Point2f, 4> corners;
};

// A grey photo and the number rows a finder must find in it; everything else in it is not to be found, but in
// the unsure parts: where a photo may show rows its label does not name (a pump's sale and price about its
// volume), neither answer is wrong.
struct FinderSample {
    cv::Mat image;
    std::vector<RowQuad> rows;
    std::string kind;
    std::vector<RowQuad> unsure;
};

}  // namespace readout::train
