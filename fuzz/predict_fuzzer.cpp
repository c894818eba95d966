// Arbitrary bytes as an image, read with the default network.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "readout.h"

namespace {

constexpr int answerCapacity = 32;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!ocrInit(READOUT_MODEL_DIR "/readout.prototxt", READOUT_MODEL_DIR "/readout.caffemodel")) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char text[answerCapacity + 1];
    text[answerCapacity] = 'X';  // must survive: nothing is written past the capacity given
    const int code = ocrPredict(data, static_cast<int>(size), text, answerCapacity);
    if (text[answerCapacity] != 'X') std::abort();
    if (code < READOUT_FAILED || code > READOUT_OK || code == READOUT_NO_NETWORK) std::abort();
    if (std::memchr(text, '\0', answerCapacity) == nullptr) std::abort();
    return 0;
}
