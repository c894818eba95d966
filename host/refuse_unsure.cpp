/*
 * Filters a copy of an outcome by confidence and works out its number and status again from what
 * is left; also parses such a confidence from text.
 */
#include "host/refuse_unsure.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace readout::host {

Outcome refuseUnsure(const Outcome& outcome, float minimum) {
    Outcome kept = outcome;
    // A reading exactly at minimum stays. remove_if keeps the order, so the front is still the
    // best.
    kept.readings.erase(std::remove_if(kept.readings.begin(), kept.readings.end(),
                                       [&](const Reading& r) { return r.measured && r.confidence < minimum; }),
                        kept.readings.end());
    if (kept.readings.size() == outcome.readings.size()) return kept;
    kept.text = kept.readings.empty() ? "" : kept.readings.front().text;
    if (kept.text.empty() && kept.status == Status::read) kept.status = Status::noNumber;
    return kept;
}

bool parseConfidence(const std::string& value, float& confidence) {
    char* end = nullptr;
    const double parsed = std::strtod(value.c_str(), &end);
    // strtod also reads "nan", which would pass both range comparisons, so isfinite has to turn it
    // away.
    if (end != value.c_str() + value.size() || !std::isfinite(parsed) || parsed < 0.0 || parsed > 1.0) return false;
    confidence = static_cast<float>(parsed);
    return true;
}

}  // namespace readout::host
