/*
 * Lowers the confidence of readings that stand out less than the others. prominenceOf compares the
 * readings pair by pair, gives each the tallest character height measured in its row, and derives
 * the height share, fragment and lower-row marks from those heights, the digits and the boxes.
 * weighByProminence then multiplies the confidences in place, so weighing the same readings twice
 * lowers them twice.
 */
#include "reading_prominence.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

namespace readout::reader {

namespace {

std::string digitsOf(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    return digits;
}

cv::Rect2f boundsOf(const Reading& reading) {
    float left = reading.corners[0].x, right = left, top = reading.corners[0].y, bottom = top;
    for (const cv::Point2f& p : reading.corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return {left, top, right - left, bottom - top};
}

// Two readings of one row share most of the narrower one's width and stand at one height: a label just below a
// display, inside its row's margin, is another row.
bool sameRow(const cv::Rect2f& a, const cv::Rect2f& b) {
    // The intersection has width 0 when the boxes are apart in either direction. For boxes of 100
    // x 20 and 40 x 16 the shared width must exceed 20 and the centres may stand at most 5 apart.
    const cv::Rect2f both = a & b;
    const float narrower = std::min(a.width, b.width), taller = std::max(a.height, b.height);
    const float centreDistance = std::abs((a.y + a.height / 2) - (b.y + b.height / 2));
    return narrower > 0 && both.width > sameRowOverlap * narrower && centreDistance <= sameRowCentreShift * taller;
}

}  // namespace

std::vector<Prominence> prominenceOf(const std::vector<RowReading>& readings) {
    std::vector<cv::Rect2f> bounds;
    std::vector<std::string> digits;
    for (const RowReading& r : readings) {
        bounds.push_back(boundsOf(r.reading));
        digits.push_back(digitsOf(r.reading.text));
    }
    std::vector<float> rowHeight(readings.size(), 0.0f);
    std::vector<bool> fragment(readings.size(), false);
    float tallest = 0;
    for (size_t i = 0; i < readings.size(); ++i) {
        for (size_t j = 0; j < readings.size(); ++j) {
            if (readings[j].textHeight <= 0 || !sameRow(bounds[i], bounds[j])) continue;
            rowHeight[i] = std::max(rowHeight[i], readings[j].textHeight);
            // Strictly longer, so equal readings do not mark each other; a reading without digits
            // counts as part of any longer one here.
            if (digits[j].size() > digits[i].size() && digits[j].find(digits[i]) != std::string::npos) fragment[i] = true;
        }
        const bool measured = readings[i].textHeight > 0;
        // The inner loop has finished row i's height by now. If no measured reading has two
        // digits, tallest stays 0, shares stay 1 and no row is marked lower.
        if (measured && static_cast<int>(digits[i].size()) >= prominentRowDigits) tallest = std::max(tallest, rowHeight[i]);
    }
    const auto aboutAsTallest = [&](size_t i) {
        return readings[i].textHeight > 0 && tallest > 0 && rowHeight[i] >= aboutAsTall * tallest;
    };
    float topmostMiddle = std::numeric_limits<float>::max();
    for (size_t i = 0; i < readings.size(); ++i)
        if (aboutAsTallest(i) && static_cast<int>(digits[i].size()) >= prominentRowDigits)
            topmostMiddle = std::min(topmostMiddle, bounds[i].y + bounds[i].height / 2);
    std::vector<Prominence> prominence(readings.size());
    for (size_t i = 0; i < readings.size(); ++i) {
        // A lone digit can exceed tallest; the cap keeps it from gaining confidence.
        if (readings[i].textHeight > 0 && tallest > 0) prominence[i].heightShare = std::min(1.0f, rowHeight[i] / tallest);
        prominence[i].fragment = fragment[i];
        prominence[i].lowerRow =
            aboutAsTallest(i) && bounds[i].y + bounds[i].height / 2 > topmostMiddle + rowHeight[i] / 2;
    }
    return prominence;
}

void weighByProminence(std::vector<RowReading>& readings) { weighByProminence(readings, prominenceOf(readings)); }

// Needs one prominence per reading, in the same order, as they are matched by index.
void weighByProminence(std::vector<RowReading>& readings, const std::vector<Prominence>& prominence) {
    for (size_t i = 0; i < readings.size(); ++i) {
        float& confidence = readings[i].reading.confidence;
        // A row 10 high against a tallest of 40 has share 0.25 and factor 0.5: 0.8 becomes 0.4.
        confidence *= static_cast<float>(std::pow(prominence[i].heightShare, prominencePower));
        if (prominence[i].fragment) confidence *= fragmentFactor;
        if (prominence[i].lowerRow) confidence *= lowerRowFactor;
    }
}

}  // namespace readout::reader
