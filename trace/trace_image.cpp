#include "trace/trace_image.h"

#include "api/recognize_image.h"
#include "decode/decode_image.h"

namespace readout::trace {

Trace traceImage(const std::vector<unsigned char>& bytes, cv::dnn::Net& net) {
    Trace trace;
    trace.image = decode::decodeImageBounded(bytes.data(), bytes.size(), decode::Colour::grey).image;
    if (trace.image.empty()) return trace;
    // Recognition borders its image in place; the trace keeps the image as decoded.
    cv::Mat working = trace.image.clone();
    recognizeImage(working, net, &trace.report);
    return trace;
}

}  // namespace readout::trace
