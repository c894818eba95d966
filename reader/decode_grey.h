#pragma once

#include <opencv2/core.hpp>

namespace readout::reader {

// The encoded image as 8-bit grey, decoded from the caller's bytes without copying them; empty when the bytes
// are no image. Deeper images (16-bit, float) are scaled to 8 bits.
cv::Mat decodeGrey(const unsigned char* bytes, int size);

}  // namespace readout::reader
