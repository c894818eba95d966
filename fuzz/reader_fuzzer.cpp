// Arbitrary bytes as an image, read by the learned reader: with the shipped row recogniser when models/ holds
// it, else with a fixture recogniser that reads every dark block of a row as 7, written at start-up.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <opencv2/core.hpp>

#include "readout_reader.h"
#include "support/row_networks.h"

namespace {

constexpr int readingCapacity = 4;
constexpr const char* shippedRecogniser = READOUT_MODEL_DIR "/row-recogniser.caffemodel";

ReadoutReader* reader = nullptr;

// Only the weights file is looked for. Without it a folder with the fixture network is written, so
// the fuzzer has a reader to open in either case.
std::string modelFolder() {
    if (std::filesystem::exists(shippedRecogniser)) return READOUT_MODEL_DIR;
    return readout::testing::writeRowModelFolder(readout::testing::inkColumnNetwork('7'));
}

// The order matters: strpbrk needs a terminated string, so the terminator is searched for first,
// within the capacity. A reading without a single digit is refused.
bool isSound(const ReadoutReading& reading) {
    const void* end = std::memchr(reading.text, '\0', READOUT_READER_TEXT_CAPACITY);
    if (end == nullptr || std::strpbrk(reading.text, "0123456789") == nullptr) return false;
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(reading.confidence >= 0.0f && reading.confidence <= 1.0f)) return false;
    for (const float coordinate : reading.corners) {
        if (!std::isfinite(coordinate)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cv::setNumThreads(1);
    char error[512];
    reader = readoutReaderOpen(modelFolder().c_str(), error, sizeof error);
    if (reader == nullptr) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One element more than the reader is told of serves as a guard against writes past the end.
    ReadoutReading readings[readingCapacity + 1];
    std::memset(&readings[readingCapacity], 'X', sizeof readings[readingCapacity]);
    const ReadoutReading untouched = readings[readingCapacity];
    // Starts at a value that no branch below accepts, so a reader that returns without setting the
    // count is caught.
    int count = -1;
    const int code = readoutReaderRead(reader, data, static_cast<int>(size), readings, readingCapacity, &count);
    // Nothing is written past the capacity given.
    if (std::memcmp(&readings[readingCapacity], &untouched, sizeof untouched) != 0) std::abort();
    switch (code) {
        case READOUT_READER_OK:
            if (count < 0 || count > readingCapacity) std::abort();
            break;
        // The count tells how many readings there are, not how many fitted: with room for 4 it
        // must be 5 or more.
        case READOUT_READER_TRUNCATED:
            if (count <= readingCapacity) std::abort();
            break;
        case READOUT_READER_NOT_AN_IMAGE:
        case READOUT_READER_FAILED:
            if (count != 0) std::abort();
            return 0;
        default:
            std::abort();
    }
    // A truncated result with a count of 6 still filled only the 4 elements there was room for.
    const int written = count < readingCapacity ? count : readingCapacity;
    for (int i = 0; i < written; ++i) {
        if (!isSound(readings[i])) std::abort();
        // Equal confidences may follow each other; only a rise is out of order.
        if (i > 0 && readings[i].confidence > readings[i - 1].confidence) std::abort();  // best first
    }
    return 0;
}
