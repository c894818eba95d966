/*
 * Makes training examples for the finder from labelled photos. A photo is turned and scaled, its
 * light changed, then standardised as a whole and cut to a fixed square, while its row quads
 * follow each geometric step so that the targets are drawn from where the rows ended up. Unsure
 * rows travel the same way and are handed to the targets separately. finderView is the plain
 * counterpart, with no randomness and no cut.
 */
#include "finder_examples.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "finder_input.h"

namespace readout::train {

namespace {

// Phones are held turned: half of the examples are turned, up to 25 degrees either way.
constexpr double turnChance = 0.5, maxTurnDegrees = 25.0;
constexpr double minScale = 0.7, maxScale = 1.3;  // of the finder's size
constexpr double blurChance = 0.25, noiseChance = 0.3, invertChance = 0.1;
constexpr double rowCutChance = 0.7;  // cuts around a row, when there is one
constexpr double rowCutJitter = 0.35; // of the cut's side

// Applies a 2 x 3 affine matrix to every corner in place. Corners are not clipped, so they may end
// up outside the image.
void moveRows(std::vector<RowQuad>& rows, const cv::Matx23d& transform) {
    for (RowQuad& row : rows)
        for (cv::Point2f& c : row.corners)
            c = cv::Point2f(static_cast<float>(transform(0, 0) * c.x + transform(0, 1) * c.y + transform(0, 2)),
                            static_cast<float>(transform(1, 0) * c.x + transform(1, 1) * c.y + transform(1, 2)));
}

// Turned about its centre and scaled to the finder's size times a random factor, in one resampling.
cv::Mat placed(const FinderSample& sample, std::vector<RowQuad>& rows, std::vector<RowQuad>& unsure,
             RandomSource& random) {
    // Scales by the longer side: a photo twice finderLongSide long gets 0.5 times the random
    // factor.
    const double scale = reader::finderLongSide / static_cast<double>(std::max(sample.image.cols, sample.image.rows)) *
                         random.uniform(minScale, maxScale);
    const double degrees = random.chance(turnChance) ? random.uniform(-maxTurnDegrees, maxTurnDegrees) : 0.0;
    // At least 8 pixels each way, so that a very thin photo does not round down to an empty image.
    const cv::Size size(std::max(8, static_cast<int>(std::lround(sample.image.cols * scale))),
                        std::max(8, static_cast<int>(std::lround(sample.image.rows * scale))));
    cv::Mat rotation = cv::getRotationMatrix2D(cv::Point2f(sample.image.cols / 2.0f, sample.image.rows / 2.0f), degrees, scale);
    // The matrix turns about the photo's centre and leaves it in place; this moves it to the
    // centre of the output. An 800 pixel wide photo at scale 0.5 becomes 400 wide, so x shifts by
    // 200 - 400 = -200.
    rotation.at<double>(0, 2) += size.width / 2.0 - sample.image.cols / 2.0;
    rotation.at<double>(1, 2) += size.height / 2.0 - sample.image.rows / 2.0;
    cv::Mat out;
    cv::warpAffine(sample.image, out, rotation, size, scale < 1.0 ? cv::INTER_AREA : cv::INTER_LINEAR,
                   cv::BORDER_REPLICATE);
    // The rows are copied before they move, so the sample can be used again for other examples.
    rows = sample.rows;
    moveRows(rows, cv::Matx23d(rotation));
    unsure = sample.unsure;
    moveRows(unsure, cv::Matx23d(rotation));
    return out;
}

void changeLight(cv::Mat& grey, RandomSource& random) {
    cv::Mat f;
    grey.convertTo(f, CV_32F, 1.0 / 255.0);
    // Gamma comes first, while the values are still within 0 to 1; the gain and offset after it
    // can take them below 0, where a fractional power is undefined.
    cv::pow(f, random.uniform(0.6, 1.6), f);
    f = f * random.uniform(0.6, 1.3) + random.uniform(-0.15, 0.15);
    if (random.chance(blurChance)) {
        const double sigma = random.uniform(0.5, 2.0);
        cv::GaussianBlur(f, f, cv::Size(0, 0), sigma);
    }
    if (random.chance(noiseChance)) {
        cv::Mat noise(f.size(), CV_32F);
        const double sigma = random.uniform(0.01, 0.06);
        for (int y = 0; y < noise.rows; ++y)
            for (int x = 0; x < noise.cols; ++x) noise.at<float>(y, x) = static_cast<float>(random.gaussian(sigma));
        f += noise;
    }
    if (random.chance(invertChance)) f = 1.0 - f;
    // Clips whatever left 0 to 1 on the way back to 8 bits. A grey of 0.5 with gamma 1, gain 1.2
    // and no offset becomes 0.6, stored as 153.
    f.convertTo(grey, CV_8U, 255.0);
}

// Where the square cut starts, in the finder's pixels.
cv::Point cutOrigin(const cv::Size& size, const std::vector<RowQuad>& rows, RandomSource& random) {
    // A photo smaller than the cut has a span of 0, so the cut starts at its edge.
    const int spanX = std::max(0, size.width - exampleSide), spanY = std::max(0, size.height - exampleSide);
    cv::Point origin(random.integer(0, spanX), random.integer(0, spanY));
    if (!rows.empty() && random.chance(rowCutChance)) {
        const RowQuad& row = rows[static_cast<size_t>(random.integer(0, static_cast<int>(rows.size()) - 1))];
        const cv::Point2f centre = (row.corners[0] + row.corners[2]) * 0.5f;
        const double jitter = rowCutJitter * exampleSide;
        // The jitter is less than half the side, so before clamping and rounding the row's centre
        // lies between 0.15 and 0.85 of the cut. Clamping then keeps the cut within the photo
        // where the photo is large enough.
        origin.x = std::clamp(static_cast<int>(centre.x - exampleSide / 2.0 + random.uniform(-jitter, jitter)), 0, spanX);
        origin.y = std::clamp(static_cast<int>(centre.y - exampleSide / 2.0 + random.uniform(-jitter, jitter)), 0, spanY);
    }
    // On the stride's grid, so that the cut's cells are the photo's.
    origin.x -= origin.x % reader::finderStride;
    // Rounding down can only lower the origin, never below 0, so it stays within the span: with a
    // stride of 8, 45 would become 40.
    origin.y -= origin.y % reader::finderStride;
    return origin;
}

}  // namespace

FinderExample finderExample(const FinderSample& sample, RandomSource& random) {
    std::vector<RowQuad> rows, unsure;
    cv::Mat grey = placed(sample, rows, unsure, random);
    changeLight(grey, random);
    // Done on the whole photo before cutting, so the values in a cut do not depend on where it
    // falls.
    const cv::Mat input = reader::standardisedAndPadded(grey);
    const cv::Point origin = cutOrigin(input.size(), rows, random);
    FinderExample example;
    example.input = cv::Mat::zeros(exampleSide, exampleSide, CV_32F);
    // The part of the cut that the photo covers; where the photo is smaller, the rest of the
    // example stays 0 at the right and bottom.
    const cv::Rect from = cv::Rect(origin, cv::Size(exampleSide, exampleSide)) & cv::Rect(0, 0, input.cols, input.rows);
    input(from).copyTo(example.input(cv::Rect(0, 0, from.width, from.height)));
    // Brings the rows into the cut's own coordinates: with the origin at x 96, a corner at 130
    // moves to 34.
    moveRows(rows, cv::Matx23d(1, 0, -origin.x, 0, 1, -origin.y));
    moveRows(unsure, cv::Matx23d(1, 0, -origin.x, 0, 1, -origin.y));
    const int cells = exampleSide / reader::finderStride;
    // One target cell for each stride step of the cut, which lines up with the photo's cells
    // because the origin is on the stride's grid.
    example.targets = finderTargets(rows, cv::Size(cells, cells), unsure);
    return example;
}

FinderView finderView(const FinderSample& sample) {
    const reader::FinderInput in = reader::finderInput(sample.image);
    FinderView view{in.input, sample.rows, in.scale};
    // The view is scaled without turning or shifting, so the rows need only the input's scale.
    moveRows(view.rows, cv::Matx23d(in.scale, 0, 0, 0, in.scale, 0));
    return view;
}

}  // namespace readout::train
