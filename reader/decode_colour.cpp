#include "decode_colour.h"

#include "decode/decode_image.h"
#include "decode/image_header.h"

namespace readout::reader {

ColourImage decodeColour(const unsigned char* bytes, int size) {
    ColourImage image;
    const size_t length = static_cast<size_t>(size);
    // The grey is decoded on its own rather than made from the colour copy: a JPEG's own grey differs from its
    // colours turned grey by a level here and there, and the grey reading stays what it was.
    image.grey = decode::decodeImageBounded(bytes, length, decode::Colour::grey).image;
    if (image.grey.empty() || image.grey.total() > static_cast<size_t>(colourReadMostPixels) ||
        decode::readImageHeader(bytes, length).floatingPoint)
        return image;
    image.colour = decode::decodeImageBounded(bytes, length, decode::Colour::bgr).image;
    return image;
}

}  // namespace readout::reader
