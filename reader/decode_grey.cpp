/*
 * Hands the bytes to the bounded decoder in grey and keeps only its image.
 */
#include "decode_grey.h"

#include "decode/decode_image.h"

namespace readout::reader {

cv::Mat decodeGrey(const unsigned char* bytes, int size) {
    return decode::decodeImageBounded(bytes, static_cast<size_t>(size), decode::Colour::grey).image;
}

}  // namespace readout::reader
