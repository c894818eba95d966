#pragma once

#include <opencv2/core.hpp>

namespace readout::reader {

// The encoded image as 8-bit grey, decoded from the caller's bytes without copying them by the library's bounded
// decoder; empty when the bytes are no image or the image is larger than the decoder takes (readout.h).
cv::Mat decodeGrey(const unsigned char* bytes, int size);

}  // namespace readout::reader
