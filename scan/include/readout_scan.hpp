// readout-scan for C++ hosts: the C interface of readout_scan.h with std::string answers. Header only.
#ifndef READOUT_SCAN_HPP
#define READOUT_SCAN_HPP

#include <string>
#include <vector>

#include "readout_scan.h"

namespace readout {

// The outcome of one scan: a readout.h code and, when it is 0, the whole answer.
struct ScanAnswer {
    int code = 0;
    std::string text;
};

namespace detail {

// Calls read(text, capacity) with a buffer that grows until the answer fits.
template <typename Read>
ScanAnswer readWhole(Read read) {
    constexpr int truncated = -3;
    for (int capacity = 64;; capacity *= 4) {
        std::vector<char> text(static_cast<size_t>(capacity), '\0');
        const int code = read(text.data(), capacity);
        if (code != truncated) return {code, text.data()};
    }
}

}  // namespace detail

// scanPredict over a whole encoded image file.
inline ScanAnswer scanRead(const std::vector<unsigned char>& bytes) {
    return detail::readWhole([&](char* text, int capacity) {
        return scanPredict(bytes.data(), static_cast<int>(bytes.size()), text, capacity);
    });
}

// scanDebugView: the same answer, and the PNG of what was tried written to pngPath.
inline ScanAnswer scanReadWithDebugView(const std::vector<unsigned char>& bytes, const std::string& pngPath) {
    return detail::readWhole([&](char* text, int capacity) {
        return scanDebugView(bytes.data(), static_cast<int>(bytes.size()), pngPath.c_str(), text, capacity);
    });
}

}  // namespace readout

#endif  // READOUT_SCAN_HPP
