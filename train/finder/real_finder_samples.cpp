/*
 * Turns the labelled fields of real photos into finder samples, one for each photo, gathered by
 * path. A field's quad comes from its digit boxes or, without any, from its corners; in the second
 * case unsureAround adds a band that finderTargets can leave out of the loss.
 */
#include "real_finder_samples.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "finder_rows.h"
#include "finder_targets.h"

namespace readout::train {

// Projects the corners of the digit boxes onto the field's direction and the one across it, and
// keeps the extremes. At angle 0, boxes 8 x 12 at (10, 20) and (22, 20) give the quad from (10,
// 20) to (30, 32). Its corners run top left, top right, bottom right, bottom left, the order
// rowLineOf relies on to find the ends.
RowQuad quadOfField(const RealField& field) {
    if (field.digits.empty()) return {field.corners};
    const double radians = field.angle * CV_PI / 180.0;
    const cv::Point2f along(static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians)));
    const cv::Point2f across(-along.y, along.x);
    const cv::Point2f centre(field.box.x + field.box.width / 2.0f, field.box.y + field.box.height / 2.0f);
    float first = 1e9f, last = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const cv::Rect& d : field.digits)
        for (const cv::Point2f corner : {cv::Point2f(d.x, d.y), cv::Point2f(d.x + d.width, d.y),
                                         cv::Point2f(d.x + d.width, d.y + d.height), cv::Point2f(d.x, d.y + d.height)}) {
            const cv::Point2f v = corner - centre;
            first = std::min(first, v.dot(along));
            last = std::max(last, v.dot(along));
            top = std::min(top, v.dot(across));
            bottom = std::max(bottom, v.dot(across));
        }
    const auto at = [&](float t, float s) { return centre + along * t + across * s; };
    return {{at(first, top), at(last, top), at(last, bottom), at(first, bottom)}};
}

// A level row 20 high from x = 100 to 200, centred on y = 100, gives x from 80 to 220 and y from
// 30 to 170. The lower bound on the length avoids a division by zero.
RowQuad unsureAround(const RowQuad& row) {
    const RowLine line = rowLineOf(row);
    cv::Point2f along = line.end - line.start;
    along *= 1.0f / std::max(1e-3f, static_cast<float>(cv::norm(along)));
    const cv::Point2f across(-along.y, along.x);
    const cv::Point2f beyond = along * static_cast<float>(line.height);
    const cv::Point2f side = across * static_cast<float>(unsureRowsAcross * line.height);
    const cv::Point2f a = line.start - beyond, b = line.end + beyond;
    return {{a - side, b - side, b + side, a + side}};
}

std::vector<FinderSample> realFinderSamples(const std::vector<RealField>& fields,
                                            const std::map<std::string, cv::Mat>& images) {
    std::vector<FinderSample> samples;
    // Holds indices rather than pointers, because samples moves its elements as it grows.
    std::map<std::string, size_t> samplesByPath;
    for (const RealField& field : fields) {
        const cv::Mat& image = images.at(field.path);
        if (reader::rowShaped(image.size())) continue;
        auto found = samplesByPath.find(field.path);
        if (found == samplesByPath.end()) {
            FinderSample sample;
            sample.image = image;
            sample.kind = "real-" + field.source;
            found = samplesByPath.emplace(field.path, samples.size()).first;
            samples.push_back(std::move(sample));
        }
        FinderSample& sample = samples[found->second];
        sample.rows.push_back(quadOfField(field));
        // The band covers the row itself too, but finderTargets sets the weight of the row's core
        // back to 1 afterwards, so the row still teaches.
        if (field.digits.empty()) sample.unsure.push_back(unsureAround(sample.rows.back()));
    }
    return samples;
}

}  // namespace readout::train
