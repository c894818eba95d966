#include "real_finder_samples.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include <opencv2/imgcodecs.hpp>

namespace readout::train {

RowQuad quadOfField(const RealField& field) {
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

std::vector<FinderSample> realFinderSamples(const std::vector<RealField>& fields) {
    std::vector<FinderSample> samples;
    std::map<std::string, size_t> samplesByPath;
    for (const RealField& field : fields) {
        auto found = samplesByPath.find(field.path);
        if (found == samplesByPath.end()) {
            FinderSample sample;
            sample.image = cv::imread(field.path, cv::IMREAD_GRAYSCALE);
            if (sample.image.empty()) throw std::runtime_error("cannot read " + field.path);
            sample.kind = "real-" + field.source;
            found = samplesByPath.emplace(field.path, samples.size()).first;
            samples.push_back(std::move(sample));
        }
        samples[found->second].rows.push_back(quadOfField(field));
    }
    return samples;
}

}  // namespace readout::train
