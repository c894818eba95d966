#pragma once

#include <opencv2/core.hpp>

namespace readout {

// A box in padded region coordinates; right == x + width and bottom == y + height always hold.
struct CandidateBox {
    int x = 0;
    int y = 0;
    int right = 0;
    int bottom = 0;
    int width = 0;
    int height = 0;
    bool accepted = false;  // the network read the box as a digit
};

inline CandidateBox candidateFromRect(const cv::Rect& r, bool accepted) {
    return CandidateBox{r.x, r.y, r.x + r.width, r.y + r.height, r.width, r.height, accepted};
}

inline cv::Rect rectOf(const CandidateBox& box) { return cv::Rect(box.x, box.y, box.width, box.height); }

}  // namespace readout
