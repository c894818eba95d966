// Arbitrary network files: the first two bytes give the length of the description, the rest are the weights.
// Whatever ocrInit accepts must then read an image without failing.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "readout.h"

namespace {

std::string scratch(const char* name) {
    return "/tmp/readout-init-fuzzer-" + std::to_string(getpid()) + "-" + name;
}

void write(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
}

const std::vector<unsigned char>& probeImage() {
    static const std::vector<unsigned char> png = [] {
        cv::Mat image(40, 80, CV_8UC1, cv::Scalar(200));
        image(cv::Rect(20, 10, 12, 20)).setTo(30);
        image(cv::Rect(45, 10, 12, 20)).setTo(30);
        std::vector<unsigned char> bytes;
        cv::imencode(".png", image, bytes);
        return bytes;
    }();
    return png;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cv::setNumThreads(1);  // OpenCV's own threads would compete with the machine's other work for every input
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t descriptionSize = std::min<size_t>(size - 2, static_cast<size_t>(data[0]) << 8 | data[1]);
    const std::string description = scratch("net.prototxt");
    const std::string weights = scratch("net.caffemodel");
    write(description, data + 2, descriptionSize);
    write(weights, data + 2 + descriptionSize, size - 2 - descriptionSize);

    if (ocrInit(description.c_str(), weights.c_str())) {
        char text[64];
        const auto& png = probeImage();
        const int code = ocrPredict(png.data(), static_cast<int>(png.size()), text, sizeof text);
        if (code != READOUT_OK && code != READOUT_TRUNCATED) std::abort();
    }
    std::remove(description.c_str());
    std::remove(weights.c_str());
    return 0;
}
