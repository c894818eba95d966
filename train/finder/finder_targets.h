#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "fronts/finder_sample.h"

namespace readout::train {

// What the finder must give for each cell of its output, the rows given in the finder's pixels: 1 in a row's
// core (the middle of its height, its length less its ends, and at least the cells its centre line crosses), 0
// elsewhere; the weight 0 in a row's cells outside its core (neither answer is wrong there), 1 everywhere else;
// the log of the row's height in cells at its core's cells; the weight 0 in the unsure quads too, but in a
// row's core. CV_32F, one value per cell.
struct FinderTargets {
    cv::Mat core, weight, logHeight;
};

FinderTargets finderTargets(const std::vector<RowQuad>& rows, const cv::Size& cells,
                            const std::vector<RowQuad>& unsure = {});

// A quad's height (the mean of its two sides across) and its centre line's ends (the middles of those sides).
struct RowLine {
    cv::Point2f start, end;
    double height = 0;
};
RowLine rowLineOf(const RowQuad& row);

}  // namespace readout::train
