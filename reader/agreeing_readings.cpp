#include "agreeing_readings.h"

#include <cmath>

namespace readout::reader {

void combineAgreeingReadings(std::vector<RowReading>& readings) {
    std::vector<float> combined(readings.size());
    for (size_t i = 0; i < readings.size(); ++i) {
        const std::string& text = readings[i].reading.text;
        const RowReading* surest = nullptr;
        for (const RowReading& r : readings)
            if (r.reading.text == text && (surest == nullptr || r.reading.confidence > surest->reading.confidence))
                surest = &r;
        double allWrong = 1.0 - surest->reading.confidence;
        for (const RowReading& r : readings)
            if (r.reading.text == text && &r != surest)
                allWrong *= std::pow(1.0 - r.reading.confidence, agreeingDoubtPower);
        combined[i] = static_cast<float>(1.0 - allWrong);
    }
    for (size_t i = 0; i < readings.size(); ++i) readings[i].reading.confidence = combined[i];
}

}  // namespace readout::reader
