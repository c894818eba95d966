#include "prepared_region.h"

#include <opencv2/imgproc.hpp>

#include "api/recognize_image.h"
#include "recognize/consolidate_boxes.h"
#include "recognize/extract_components.h"
#include "regions/find_text_regions.h"

namespace readout::train {

namespace {

const cv::Point paddingOffset(2, 2);  // the image border and the region padding

}  // namespace

std::vector<PreparedRegion> prepareRegions(const cv::Mat& image) {
    cv::Mat sharpened = sharpenWithBorder(image);
    cv::Mat plainImage;
    cv::copyMakeBorder(image, plainImage, 1, 1, 1, 1, cv::BORDER_REPLICATE);
    TextRegions regions = findTextRegions(sharpened, plainImage);
    std::vector<PreparedRegion> prepared;
    for (size_t i = 0; i < regions.rects.size(); ++i) {
        PreparedRegion r;
        // As the region recogniser pads: a view takes its border from the pixels around it.
        cv::copyMakeBorder(regions.sharpened[i], r.sharpened, 1, 1, 1, 1, cv::BORDER_REPLICATE, cv::Scalar(0));
        cv::copyMakeBorder(regions.plain[i], r.plain, 1, 1, 1, 1, cv::BORDER_REPLICATE, cv::Scalar(0));
        r.offset = regions.rects[i].tl() - paddingOffset;
        r.boxes = consolidateBoxes(extractComponents(r.sharpened, cv::RETR_LIST), r.sharpened.cols, r.sharpened.rows);
        prepared.push_back(std::move(r));
    }
    return prepared;
}

}  // namespace readout::train
