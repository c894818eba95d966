#include "decode_colour.h"

#include <opencv2/imgproc.hpp>

#include "decode/decode_image.h"

namespace readout::reader {

ColourImage decodeColour(const unsigned char* bytes, int size) {
    ColourImage image;
    image.bgr = decode::decodeImageBounded(bytes, static_cast<size_t>(size), decode::Colour::bgr).image;
    if (!image.bgr.empty()) cv::cvtColor(image.bgr, image.grey, cv::COLOR_BGR2GRAY);
    return image;
}

}  // namespace readout::reader
