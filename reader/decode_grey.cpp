#include "decode_grey.h"

#include <opencv2/imgcodecs.hpp>

namespace readout::reader {

cv::Mat decodeGrey(const unsigned char* bytes, int size) {
    const cv::Mat encoded(1, size, CV_8UC1, const_cast<unsigned char*>(bytes));
    cv::Mat grey;
    try {
        grey = cv::imdecode(encoded, cv::IMREAD_GRAYSCALE);
    } catch (const cv::Exception&) {
        return {};
    }
    if (grey.empty() || grey.depth() == CV_8U) return grey;
    double lo = 0, hi = 0;
    cv::minMaxLoc(grey, &lo, &hi);
    cv::Mat bytesOut;
    grey.convertTo(bytesOut, CV_8U, hi > lo ? 255.0 / (hi - lo) : 0.0, hi > lo ? -lo * 255.0 / (hi - lo) : 0.0);
    return bytesOut;
}

}  // namespace readout::reader
