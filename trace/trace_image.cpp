#include "trace/trace_image.h"

#include <opencv2/imgcodecs.hpp>

#include "api/recognize_image.h"

namespace readout::trace {

Trace traceImage(const std::vector<unsigned char>& bytes, cv::dnn::Net& net) {
    Trace trace;
    if (bytes.empty()) return trace;
    trace.image = cv::imdecode(bytes, cv::IMREAD_GRAYSCALE);
    if (trace.image.empty()) return trace;
    // Recognition borders its image in place; the trace keeps the image as decoded.
    cv::Mat working = trace.image.clone();
    recognizeImage(working, net, &trace.report);
    return trace;
}

}  // namespace readout::trace
