#include "host/measures.h"

#include <cstdio>

namespace readout::host {

namespace {

constexpr const char* confidenceLayout = "%.4f";
constexpr const char* coordinateLayout = "%.1f";

std::string formatted(const char* layout, float value) {
    char text[48];
    std::snprintf(text, sizeof text, layout, static_cast<double>(value));
    return text;
}

}  // namespace

MeasureTexts measureTexts(const Reading& reading) {
    MeasureTexts texts;
    texts.confidence = formatted(confidenceLayout, reading.confidence);
    for (size_t i = 0; i < reading.corners.size(); ++i) texts.corners[i] = formatted(coordinateLayout, reading.corners[i]);
    return texts;
}

}  // namespace readout::host
