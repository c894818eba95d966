/*
 * Scores a finder on whole photos by comparing boxes. Each view's input goes through mapsOf,
 * rowsOfOutput turns the maps into boxes, and overlapOf compares these with the labelled rows in
 * both directions: labelled rows that were found, and found rows that match no label.
 */
#include "finder_validation.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "row_finder.h"

namespace readout::train {

// Two 100 x 20 boxes shifted 40 along their length share 1200 of 2800, an overlap of 0.43; shifted
// 50 they share 1000 of 3000, 0.33, and no longer match at minRowOverlap.
double overlapOf(const cv::RotatedRect& found, const RowQuad& row) {
    std::vector<cv::Point2f> corners(row.corners.begin(), row.corners.end());
    const cv::RotatedRect labelled = cv::minAreaRect(corners);
    std::vector<cv::Point2f> meeting;
    if (cv::rotatedRectangleIntersection(found, labelled, meeting) == cv::INTERSECT_NONE || meeting.size() < 3)
        return 0.0;
    std::vector<cv::Point2f> hull;
    // contourArea needs the points in order round the outline, which the hull gives.
    cv::convexHull(meeting, hull);
    const double shared = cv::contourArea(hull);
    const double joint = found.size.area() + labelled.size.area() - shared;
    return joint > 0 ? shared / joint : 0.0;
}

FinderScore scoreFinder(const std::vector<FinderView>& views, const std::function<cv::Mat(const cv::Mat&)>& mapsOf) {
    FinderScore score;
    size_t rows = 0, found = 0, whole = 0, stray = 0;
    for (const FinderView& view : views) {
        const std::vector<reader::FoundRow> seen = reader::rowsOfOutput(mapsOf(view.input), 1.0);
        size_t foundHere = 0;
        // Matches are not paired off: one found box may count for two labelled rows, and two boxes
        // on one row are both no strays.
        for (const RowQuad& row : view.rows)
            foundHere += std::any_of(seen.begin(), seen.end(),
                                     [&](const reader::FoundRow& f) { return overlapOf(f.box, row) >= minRowOverlap; });
        for (const reader::FoundRow& f : seen)
            stray += std::none_of(view.rows.begin(), view.rows.end(),
                                  [&](const RowQuad& row) { return overlapOf(f.box, row) >= minRowOverlap; });
        rows += view.rows.size();
        found += foundHere;
        // A photo without labelled rows counts as whole, and whatever is found in it is stray.
        whole += foundHere == view.rows.size();
    }
    if (rows > 0) score.rowsFound = static_cast<double>(found) / rows;
    if (!views.empty()) {
        score.photosWhole = static_cast<double>(whole) / views.size();
        score.strayRowsPerPhoto = static_cast<double>(stray) / views.size();
    }
    return score;
}

}  // namespace readout::train
