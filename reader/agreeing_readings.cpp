#include "agreeing_readings.h"

namespace readout::reader {

void combineAgreeingReadings(std::vector<RowReading>& readings) {
    std::vector<float> combined(readings.size());
    for (size_t i = 0; i < readings.size(); ++i) {
        float allWrong = 1.0f;
        for (const RowReading& other : readings)
            if (other.reading.text == readings[i].reading.text) allWrong *= 1.0f - other.reading.confidence;
        combined[i] = 1.0f - allWrong;
    }
    for (size_t i = 0; i < readings.size(); ++i) readings[i].reading.confidence = combined[i];
}

}  // namespace readout::reader
