// The library's whole outward face: three functions with C linkage. No exception leaves them.
#include <cstring>
#include <string>

#include <opencv2/dnn.hpp>

#include "api/recognize_image.h"
#include "classify/network_contract.h"
#include "decode/decode_image.h"
#include "network/read_caffe_network.h"
#include "readout.h"

namespace {

// Checked at compile time, so a decoder limit changed without the public header stops the build.
static_assert(readout::decode::maxImagePixels == READOUT_MAX_IMAGE_PIXELS, "the header states the limit");
static_assert(readout::decode::maxImageSide == READOUT_MAX_IMAGE_SIDE, "the header states the limit");

// The one network of the process: empty until an ocrInit succeeds.
cv::dnn::Net ocrNet;

// Gives the caller an empty string on paths without an answer; a null buffer or a capacity of 0 or
// less is left alone.
void writeEmpty(char* text, int textCapacity) {
    if (text != nullptr && textCapacity > 0) text[0] = '\0';
}

// The answer needs its length plus one byte for the terminator: "12.5" fits a capacity of 5, while
// a capacity of 4 receives "12." and READOUT_TRUNCATED.
int handOver(const std::string& answer, char* text, int textCapacity) {
    if (answer.empty()) {
        writeEmpty(text, textCapacity);
        return READOUT_OK;
    }
    // A negative capacity counts as 0, since the cast alone would turn it into a huge size.
    const size_t capacity = textCapacity > 0 ? static_cast<size_t>(textCapacity) : 0;
    if (answer.size() < capacity) {
        if (text != nullptr) std::memcpy(text, answer.c_str(), answer.size() + 1);
        return READOUT_OK;
    }
    if (text != nullptr && capacity > 0) {
        std::memcpy(text, answer.data(), capacity - 1);
        text[capacity - 1] = '\0';
    }
    return READOUT_TRUNCATED;
}

}  // namespace

extern "C" {

READOUT_API int add(int a, int b) {
    // Unsigned addition wraps on overflow, where signed addition would be undefined.
    return static_cast<int>(static_cast<unsigned int>(a) + static_cast<unsigned int>(b));
}

READOUT_API bool ocrInit(const char* prototxtPath, const char* caffeModelPath) {
    try {
        const std::string description = prototxtPath ? prototxtPath : "";
        const std::string weights = caffeModelPath ? caffeModelPath : "";
        cv::dnn::Net net = readout::network::readCaffeNetwork(description, weights);
        // A network that cannot classify a glyph would make every later ocrPredict fail: refuse it here.
        if (!readout::meetsNetworkContract(net)) return false;
        // Assigned only after loading and checking succeed, so a failed call leaves an earlier
        // network in use.
        ocrNet = net;
        return true;
    } catch (...) {
        return false;
    }
}

READOUT_API int ocrPredict(const unsigned char* imageBytes, int imageSize, char* text, int textCapacity) {
    try {
        if (ocrNet.empty()) {
            writeEmpty(text, textCapacity);
            return READOUT_NO_NETWORK;
        }
        // The sign is tested before the cast to size_t below, which would make a negative size
        // enormous.
        if (imageBytes == nullptr || imageSize <= 0) {
            writeEmpty(text, textCapacity);
            return READOUT_NOT_AN_IMAGE;
        }
        readout::decode::DecodedImage decoded = readout::decode::decodeImageBounded(
            imageBytes, static_cast<size_t>(imageSize), readout::decode::Colour::grey);
        if (decoded.refusal != readout::decode::Refusal::none) {
            writeEmpty(text, textCapacity);
            return READOUT_NOT_AN_IMAGE;
        }
        // The reading adds a border to decoded.image in place, which touches only this call's
        // decoded pixels, not the caller's bytes.
        const std::string answer = readout::recognizeImage(decoded.image, ocrNet);
        return handOver(answer, text, textCapacity);
    } catch (...) {
        writeEmpty(text, textCapacity);
        return READOUT_FAILED;
    }
}

}  // extern "C"
