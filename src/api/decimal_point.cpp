#include "api/decimal_point.h"

#include <vector>

namespace readout {

void normalizeDecimalPoint(std::string& text) {
    std::vector<size_t> points;  // descending: the last point first
    for (size_t i = text.size(); i-- > 0;) {
        if (text[i] == '.') points.push_back(i);
    }
    // Deleting from the right keeps the indices still to delete valid.
    for (size_t k = 1; k < points.size(); ++k) text.erase(points[k], 1);
}

}  // namespace readout
