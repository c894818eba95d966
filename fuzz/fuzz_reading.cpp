/*
 * Gives fuzz targets a shared start and check: startReading prepares OpenCV and the network before
 * any input, then checkReading hands an input to the reading function and turns each broken
 * promise of its interface into an abort.
 */
#include "fuzz_reading.h"

#include <cstdlib>
#include <cstring>

#include <opencv2/core.hpp>

#include "readout.h"

namespace readout::fuzz {

namespace {

constexpr int answerCapacity = 32;

}  // namespace

void startReading() {
    cv::setNumThreads(1);
    if (!ocrInit(READOUT_MODEL_DIR "/readout.prototxt", READOUT_MODEL_DIR "/readout.caffemodel")) std::abort();
}

void checkReading(ReadFunction read, const uint8_t* data, size_t size) {
    char text[answerCapacity + 1];
    text[answerCapacity] = 'X';  // must survive: nothing is written past the capacity given
    const int code = read(data, static_cast<int>(size), text, answerCapacity);
    if (text[answerCapacity] != 'X') std::abort();
    if (code != READOUT_OK && code != READOUT_NOT_AN_IMAGE && code != READOUT_TRUNCATED) std::abort();
    // The search stops at the capacity, so that a zero beyond it cannot pass for the terminator.
    if (std::memchr(text, '\0', answerCapacity) == nullptr) std::abort();
}

}  // namespace readout::fuzz
