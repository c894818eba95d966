/*
 * Turns a reading's floats into text through snprintf, with one fixed layout for the confidence
 * and another for the corners.
 */
#include "host/measures.h"

#include <cstdio>

namespace readout::host {

namespace {

constexpr const char* confidenceLayout = "%.4f";
constexpr const char* coordinateLayout = "%.1f";

}  // namespace

std::string formatNumber(const char* layout, double value) {
    // The largest float fits "%.4f" here: sign, 39 digits, point, 4 decimals and closing zero take
    // 46 bytes.
    char text[48];
    std::snprintf(text, sizeof text, layout, value);
    return text;
}

MeasureTexts measureTexts(const Reading& reading) {
    MeasureTexts texts;
    texts.confidence = formatNumber(confidenceLayout, reading.confidence);
    for (size_t i = 0; i < reading.corners.size(); ++i) {
        texts.corners[i] = formatNumber(coordinateLayout, reading.corners[i]);
    }
    return texts;
}

}  // namespace readout::host
