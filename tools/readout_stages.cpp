// readout-stages IMAGE PROTOTXT CAFFEMODEL: lists what each recognition stage found in one image, with the
// network given: the regions tried, the accepted digit boxes, the line rectangles in reading order, the glyph
// boxes with their class indices, and the answer.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include "trace/describe_stages.h"
#include "trace/trace_image.h"

namespace {

constexpr int usageError = 2;
constexpr int readError = 1;

bool readBytes(const std::string& path, std::vector<unsigned char>& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: readout-stages IMAGE PROTOTXT CAFFEMODEL\n");
        return usageError;
    }
    std::vector<unsigned char> bytes;
    if (!readBytes(argv[1], bytes)) {
        std::fprintf(stderr, "readout-stages: %s: cannot be opened\n", argv[1]);
        return readError;
    }
    cv::dnn::Net net;
    try {
        net = cv::dnn::readNetFromCaffe(argv[2], argv[3]);
    } catch (const cv::Exception& error) {
        std::fprintf(stderr, "readout-stages: cannot read the network %s, %s: %s\n", argv[2], argv[3], error.what());
        return readError;
    }
    const readout::trace::Trace found = readout::trace::traceImage(bytes, net);
    std::fputs(readout::trace::describeStages(found).c_str(), stdout);
    return found.image.empty() ? readError : 0;
}
