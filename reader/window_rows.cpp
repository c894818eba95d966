#include "window_rows.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "cut_row.h"
#include "cut_window.h"
#include "digit_window.h"
#include "find_windows.h"

namespace readout::reader {

std::array<cv::Point2f, 4> cornersOf(const cv::RotatedRect& lyingRect) {
    const double radians = lyingRect.angle * CV_PI / 180.0;
    const cv::Point2f along(static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians)));
    const cv::Point2f across(-along.y, along.x);
    const cv::Point2f halfWidth = along * (lyingRect.size.width / 2), halfHeight = across * (lyingRect.size.height / 2);
    const cv::Point2f c = lyingRect.center;
    return {c - halfWidth - halfHeight, c + halfWidth - halfHeight, c + halfWidth + halfHeight, c - halfWidth + halfHeight};
}

std::vector<Row> windowRows(const cv::Mat& grey) {
    std::vector<Row> rows;
    const double scale = std::min(1.0, static_cast<double>(windowSearchSide) / std::max(grey.cols, grey.rows));
    // An image so thin that its short side would vanish in the scaled copy holds no window.
    if (std::lround(std::min(grey.cols, grey.rows) * scale) < 1) return rows;
    cv::Mat searched = grey;
    if (scale < 1.0) cv::resize(grey, searched, cv::Size(), scale, scale, cv::INTER_AREA);
    // The whole image is read as a row already.
    std::vector<scan::Window> candidates = scan::findWindows(searched, windowCandidates);
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [](const scan::Window& w) { return w.kind == "image"; }),
                     candidates.end());
    for (const scan::DigitWindow& digits : scan::rankDigitWindows(searched, candidates, windowCandidates, windowWorkRows)) {
        if (static_cast<int>(rows.size()) == windowRowLimit) break;
        // A row of digits lies: a cut whose "row" stands upright is a panel or a single glyph, not a number.
        if (digits.layout.digits < minRowDigits || digits.layout.band.width < minRowAspect * digits.layout.height)
            continue;
        cv::RotatedRect row = scan::lying(scan::rowInPhoto(digits));
        row.center /= static_cast<float>(scale);
        row.size = row.size / static_cast<float>(scale);
        const float digitHeight =
            static_cast<float>(digits.layout.height > 0 ? digits.layout.height / scale : row.size.height);
        row.size.width += 2 * static_cast<float>(rowMarginAlong) * digitHeight;
        row.size.height += 2 * static_cast<float>(rowMarginAcross) * digitHeight;
        row = scan::lying(row);
        const cv::Mat cut = cutRow(grey, row);
        if (cut.empty()) continue;
        rows.push_back({cut, cornersOf(row), 1.0f, digitHeight});
    }
    return rows;
}

}  // namespace readout::reader
