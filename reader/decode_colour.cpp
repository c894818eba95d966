#include "decode_colour.h"

#include "decode/decode_image.h"
#include "decode/image_header.h"

namespace readout::reader {

ColourImage decodeColour(const unsigned char* bytes, int size) {
    ColourImage image;
    const size_t length = static_cast<size_t>(size);
    image.grey = decode::decodeImageBounded(bytes, length, decode::Colour::grey).image;
    if (image.grey.empty() || image.grey.total() > static_cast<size_t>(colourReadMostPixels) ||
        decode::readImageHeader(bytes, length).floatingPoint)
        return image;
    image.colour = decode::decodeImageBounded(bytes, length, decode::Colour::bgr).image;
    return image;
}

}  // namespace readout::reader
