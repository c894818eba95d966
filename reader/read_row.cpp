#include "read_row.h"

#include <algorithm>

#include "ctc_decode.h"
#include "forward_plane.h"
#include "row_alphabet.h"
#include "row_input.h"

namespace readout::reader {

namespace {

// Around the characters' columns, in output columns: strokes reach a little beyond the column that names them.
constexpr double spanMargin = 1.0;

cv::Point2f between(const cv::Point2f& a, const cv::Point2f& b, double t) {
    return a + (b - a) * static_cast<float>(t);
}

}  // namespace

cv::Mat scoreRow(const cv::Mat& rowImage, cv::dnn::Net& recogniser) {
    const cv::Mat out = forwardPlane(rowInput(rowImage), recogniser);
    CV_Assert(out.dims == 4 && out.size[0] == 1 && out.size[1] == rowClassCount && out.size[2] == 1);
    return cv::Mat(rowClassCount, out.size[3], CV_32F, const_cast<float*>(out.ptr<float>())).clone();
}

Reading readRow(const Row& row, cv::dnn::Net& recogniser) {
    const cv::Mat scores = scoreRow(row.image, recogniser);
    const std::vector<DecodedChar> chars = numberOf(decodeGreedy(scores));
    Reading reading;
    reading.text = textOf(chars);
    reading.confidence = confidenceOf(chars, missedChance(scores, chars));
    reading.leastCharacter = 1.0f;
    for (const DecodedChar& c : chars) reading.leastCharacter = std::min(reading.leastCharacter, c.probability);
    reading.corners = row.corners;
    if (chars.empty()) return reading;
    // Output column c covers the row's input columns [c, c + 1) * stride, of which the row fills the first part.
    const double filled = static_cast<double>(rowInputWidth(row.image)) / rowColumnStride;
    const double from = std::clamp((chars.front().firstColumn - spanMargin) / filled, 0.0, 1.0);
    const double to = std::clamp((chars.back().lastColumn + 1 + spanMargin) / filled, 0.0, 1.0);
    const auto& c = row.corners;
    reading.corners = {between(c[0], c[1], from), between(c[0], c[1], to), between(c[3], c[2], to),
                       between(c[3], c[2], from)};
    return reading;
}

}  // namespace readout::reader
