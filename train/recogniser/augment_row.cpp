#include "augment_row.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "rows/row_reflection.h"

namespace readout::train {

namespace {

constexpr double slantChance = 0.2;
constexpr double minSlant = 0.1, maxSlant = 0.4;  // the top's shift to the right per pixel of height
constexpr double resizeChance = 0.6;
constexpr double minAspectFactor = 0.5, maxAspectFactor = 3.0;
constexpr double invertChance = 0.25;
constexpr double fadeChance = 0.35;
constexpr double blurChance = 0.3;
constexpr double lowResolutionChance = 0.25;
constexpr double noiseChance = 0.4;
constexpr double jpegChance = 0.3;
constexpr double roomReflectionChance = 0.12;
constexpr double tiltChance = 0.2;
constexpr double maxTiltDegrees = 5.0;     // a row cut a little off its line
constexpr double perspectiveChance = 0.2;
constexpr double maxSideNarrowing = 0.2;   // one end seen shorter than the other, as from the side

// The row turned about its centre, its size kept.
cv::Mat tiltedRow(const cv::Mat& row, double degrees) {
    const cv::Mat turn = cv::getRotationMatrix2D(cv::Point2f(row.cols / 2.0f, row.rows / 2.0f), degrees, 1.0);
    cv::Mat out;
    cv::warpAffine(row, out, turn, row.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return out;
}

// The row seen from one side: its left (or right) end shorter by narrowing of its height.
cv::Mat perspectiveRow(const cv::Mat& row, double narrowing, bool left) {
    const float w = static_cast<float>(row.cols), h = static_cast<float>(row.rows), in = static_cast<float>(narrowing * h / 2);
    const cv::Point2f from[] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    const cv::Point2f to[] = {{0, left ? in : 0}, {w, left ? 0 : in}, {w, left ? h : h - in}, {0, left ? h - in : h}};
    cv::Mat out;
    cv::warpPerspective(row, out, cv::getPerspectiveTransform(from, to), row.size(), cv::INTER_LINEAR,
                        cv::BORDER_REPLICATE);
    return out;
}

}  // namespace

cv::Mat slantedRow(const cv::Mat& row, double slant) {
    const int extra = static_cast<int>(std::lround(slant * row.rows));
    const cv::Mat shear = (cv::Mat_<double>(2, 3) << 1.0, -slant, slant * row.rows, 0.0, 1.0, 0.0);
    cv::Mat out;
    cv::warpAffine(row, out, shear, cv::Size(row.cols + extra, row.rows), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return out;
}

cv::Mat augmentRealRow(const cv::Mat& grey, RandomSource& random) {
    cv::Mat row;
    grey.convertTo(row, CV_32F);
    reflectTheRoom(row, random, roomReflectionChance);
    row.convertTo(row, CV_8U);
    if (random.chance(tiltChance)) row = tiltedRow(row, random.uniform(-maxTiltDegrees, maxTiltDegrees));
    if (random.chance(perspectiveChance))
        row = perspectiveRow(row, random.uniform(0.05, maxSideNarrowing), random.chance(0.5));
    if (random.chance(slantChance)) row = slantedRow(row, random.uniform(minSlant, maxSlant));
    if (random.chance(resizeChance)) {
        // Log-uniform, so squashing and stretching are as likely.
        const double factor = std::exp(random.uniform(std::log(minAspectFactor), std::log(maxAspectFactor)));
        const int width = std::max(4, static_cast<int>(std::lround(row.cols * factor)));
        cv::resize(row, row, cv::Size(width, row.rows), 0, 0, factor < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
    }
    if (random.chance(invertChance)) row = 255 - row;
    if (random.chance(fadeChance)) {
        // Towards the row's mean: an LCD seen at an angle or under glare.
        const double keep = random.uniform(0.15, 0.6);
        const double mean = cv::mean(row)[0];
        row.convertTo(row, CV_8U, keep, (1 - keep) * mean + random.uniform(-30, 30));
    }
    if (random.chance(blurChance)) cv::GaussianBlur(row, row, cv::Size(0, 0), random.uniform(0.5, 1.8));
    if (random.chance(lowResolutionChance) && row.rows > 16) {
        const double shrink = random.uniform(0.3, 0.7);
        cv::Mat small;
        cv::resize(row, small, cv::Size(), shrink, shrink, cv::INTER_AREA);
        cv::resize(small, row, row.size(), 0, 0, cv::INTER_LINEAR);
    }
    if (random.chance(noiseChance)) {
        cv::Mat noise(row.size(), CV_16S);
        cv::RNG generator(random.engine());  // seeded from the row's own stream, never OpenCV's shared one
        generator.fill(noise, cv::RNG::NORMAL, 0, random.uniform(2, 12));
        cv::Mat wide;
        row.convertTo(wide, CV_16S);
        wide += noise;
        wide.convertTo(row, CV_8U);
    }
    if (random.chance(jpegChance)) {
        std::vector<uchar> bytes;
        cv::imencode(".jpg", row, bytes, {cv::IMWRITE_JPEG_QUALITY, random.integer(25, 80)});
        row = cv::imdecode(bytes, cv::IMREAD_GRAYSCALE);
    }
    return row;
}

}  // namespace readout::train
