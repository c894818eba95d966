/*
 * Turns the readings of one image into fixed-length features for a scorer, and holds the hand-set
 * rules used without one. The rules' outcome is itself a feature, so readingFeatures applies them
 * to a copy and leaves the readings as read. Other features compare a reading with the rest, so
 * the image's whole list must be passed at once.
 */
#include "reading_features.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string>

#include "agreeing_readings.h"
#include "finder_rows.h"

namespace readout::reader {

namespace {

constexpr float leastProbability = 1e-4f;
constexpr float mostDigits = 8.0f;

float logit(float p) {
    // Without the clamp a probability of 0 or 1 would give an infinite logit; with it the result
    // stays within about 9.21 either side of 0.
    const float q = std::clamp(p, leastProbability, 1.0f - leastProbability);
    return std::log(q / (1.0f - q));
}

size_t digitCount(const std::string& text) {
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }));
}

}  // namespace

float widthShare(const Reading& reading, int imageWidth) {
    // Takes the spread in x over all four corners, so a tilted row counts by its upright bounds: x
    // from 50 to 250 in an image 400 wide gives 0.5.
    float left = reading.corners[0].x, right = left;
    for (const cv::Point2f& p : reading.corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
    }
    return std::clamp((right - left) / static_cast<float>(std::max(1, imageWidth)), 0.0f, 1.0f);
}

void weighByRules(std::vector<RowReading>& readings) {
    combineAgreeingReadings(readings);
    weighByProminence(readings);
}

std::vector<ReadingFeatures> readingFeatures(const std::vector<RowReading>& readings, cv::Size image,
                                             SourcePlaces places) {
    // Prominence looks at the rows, not the confidences: measured once, for the rules and as features.
    const std::vector<Prominence> prominence = prominenceOf(readings);
    // Repeats the steps of weighByRules with the prominence already measured, so a change to the
    // rules must be made in both places.
    std::vector<RowReading> ruled = readings;
    combineAgreeingReadings(ruled);
    weighByProminence(ruled, prominence);
    std::map<std::string, int> readsOf;
    // Starts at 1 so that the division by it below holds even when no reading has a digit.
    size_t longest = 1;
    for (const RowReading& r : readings) {
        ++readsOf[r.reading.text];
        longest = std::max(longest, digitCount(r.reading.text));
    }
    const bool crop = rowShaped(image);
    std::vector<ReadingFeatures> features;
    for (size_t i = 0; i < readings.size(); ++i) {
        const RowReading& r = readings[i];
        const std::string& text = r.reading.text;
        const size_t digits = digitCount(text);
        // The values must keep the order of readingFeatureNames, as the array carries no names. A
        // text read three times gives log 3, about 1.10, and one read once gives 0; four digits
        // give 0.5, and more than eight go above 1. The test for finder place 0 keeps the image's
        // own rows, source 0, from counting as found rows when there is no finder.
        features.push_back({logit(ruled[i].reading.confidence), logit(r.readConfidence), logit(r.rowScore),
                            logit(r.reading.leastCharacter), prominence[i].heightShare,
                            prominence[i].fragment ? 1.0f : 0.0f, prominence[i].lowerRow ? 1.0f : 0.0f,
                            std::log(static_cast<float>(readsOf[text])), static_cast<float>(digits) / mostDigits,
                            text.find('.') != std::string::npos ? 1.0f : 0.0f, !text.empty() && text[0] == '0' ? 1.0f : 0.0f,
                            places.finder != 0 && r.source == places.finder ? 1.0f : 0.0f,
                            r.source == places.windows ? 1.0f : 0.0f, crop ? 1.0f : 0.0f,
                            widthShare(r.reading, image.width),
                            static_cast<float>(digits) / static_cast<float>(longest)});
    }
    return features;
}

}  // namespace readout::reader
