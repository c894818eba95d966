// The scan library's outward face: C functions over scanImage. No exception leaves them.
#include <algorithm>
#include <string>

#include <opencv2/imgcodecs.hpp>
#include <readout.h>

#include "debug_view.h"
#include "readout_scan.h"
#include "scan_image.h"

namespace {

// The two constants are written separately, one in the C header and one in C++, so the build stops
// when only one is changed.
static_assert(readout::scan::maxCalls == READOUT_SCAN_MAX_CALLS, "the header states the bound");

void writeEmpty(char* text, int textCapacity) {
    if (text != nullptr && textCapacity > 0) text[0] = '\0';
}

// As ocrPredict hands its answer over: whole and 0, or as much as fits before the terminator and -3.
int handOver(const std::string& answer, char* text, int textCapacity) {
    // An empty answer fits even a null buffer or a capacity of 0; any other needs one byte more
    // for the terminator, so 5 digits need a capacity of 6. A negative capacity is raised to 0
    // first, since as size_t it would be huge.
    const bool fits = answer.empty() || answer.size() < static_cast<size_t>(std::max(textCapacity, 0));
    if (text != nullptr && textCapacity > 0) {
        // The capacity is at least 1 here, so the subtraction cannot wrap; "12345" into 4 bytes
        // keeps "123".
        const size_t kept = std::min(answer.size(), static_cast<size_t>(textCapacity) - 1);
        answer.copy(text, kept);
        text[kept] = '\0';
    }
    return fits ? READOUT_OK : READOUT_TRUNCATED;
}

int finish(const readout::scan::ScanOutcome& outcome, char* text, int textCapacity) {
    if (outcome.code != READOUT_OK) {
        writeEmpty(text, textCapacity);
        return outcome.code;
    }
    return handOver(readout::scan::chosenAnswer(outcome), text, textCapacity);
}

}  // namespace

extern "C" {

READOUT_SCAN_API int scanPredict(const unsigned char* imageBytes, int imageSize, char* text, int textCapacity) {
    try {
        return finish(readout::scan::scanImage(imageBytes, imageSize), text, textCapacity);
    } catch (...) {
        writeEmpty(text, textCapacity);
        return READOUT_FAILED;
    }
}

READOUT_SCAN_API int scanDebugView(const unsigned char* imageBytes, int imageSize, const char* pngPath, char* text,
                                   int textCapacity) {
    try {
        const readout::scan::ScanOutcome outcome = readout::scan::scanImage(imageBytes, imageSize);
        // The PNG is drawn and written before outcome.code is looked at, so a null path or a
        // failed write gives READOUT_FAILED whatever the scan returned.
        if (pngPath == nullptr || !cv::imwrite(pngPath, readout::scan::drawDebugView(outcome))) {
            writeEmpty(text, textCapacity);
            return READOUT_FAILED;
        }
        return finish(outcome, text, textCapacity);
    } catch (...) {
        writeEmpty(text, textCapacity);
        return READOUT_FAILED;
    }
}

}  // extern "C"
