/*
 * Groups the readings by identical text and gives each group one shared confidence, changing the
 * readings in place and keeping their order.
 */
#include "agreeing_readings.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace readout::reader {

void combineAgreeingReadings(std::vector<RowReading>& readings) {
    std::map<std::string, std::vector<RowReading*>> byText;
    for (RowReading& r : readings) byText[r.reading.text].push_back(&r);
    for (auto& [text, agreeing] : byText) {
        const auto surer = [](const RowReading* a, const RowReading* b) {
            return a->reading.confidence < b->reading.confidence;
        };
        const RowReading* surest = *std::max_element(agreeing.begin(), agreeing.end(), surer);
        // Confidences 0.9 and 0.75 leave a doubt of 0.1 * 0.25^0.5 = 0.05, so both become 0.95.
        double allWrong = 1.0 - surest->reading.confidence;
        for (const RowReading* r : agreeing)
            if (r != surest) allWrong *= std::pow(1.0 - r->reading.confidence, agreeingDoubtPower);
        for (RowReading* r : agreeing) r->reading.confidence = static_cast<float>(1.0 - allWrong);
    }
}

}  // namespace readout::reader
