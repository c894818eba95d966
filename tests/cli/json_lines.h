#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_program.h"

namespace readout::testing {

// The JSON lines the host printed, each without the one field that differs between runs.
inline std::vector<nlohmann::json> withoutTimes(const std::string& jsonLines) {
    std::vector<nlohmann::json> records;
    for (const std::string& line : linesOf(jsonLines)) {
        nlohmann::json record = nlohmann::json::parse(line);
        record.erase("milliseconds");
        records.push_back(record);
    }
    return records;
}

}  // namespace readout::testing
