#include "cli/refuse_unsure.h"

#include <algorithm>

namespace readout::cli {

Outcome refuseUnsure(const Outcome& outcome, float minimum) {
    Outcome kept = outcome;
    kept.readings.erase(std::remove_if(kept.readings.begin(), kept.readings.end(),
                                       [&](const Reading& r) { return r.measured && r.confidence < minimum; }),
                        kept.readings.end());
    if (kept.readings.size() == outcome.readings.size()) return kept;
    kept.text = kept.readings.empty() ? "" : kept.readings.front().text;
    if (kept.text.empty() && kept.status == Status::read) kept.status = Status::noNumber;
    return kept;
}

}  // namespace readout::cli
