/*
 * Works out the reason from the image header alone, testing in an order where each message can
 * count on the earlier tests having passed.
 */
#include "host/undecodable.h"

#include "decode/decode_image.h"
#include "decode/image_header.h"

namespace readout::host {

std::string describeUndecodable(const std::vector<unsigned char>& bytes) {
    const decode::ImageHeader header = decode::readImageHeader(bytes.data(), bytes.size());
    if (header.format.empty()) return "not an image: no image format the library reads";
    if (!header.readable) return "not an image the library reads: " + header.format + " is not among its formats";
    // Planes count towards the limit: 5000 x 5000 with 4 planes makes 100,000,000 pixels.
    const int64_t pixels = header.width * header.height * header.planes;
    if (header.sized && (pixels > decode::maxImagePixels || header.width > decode::maxImageSide ||
                         header.height > decode::maxImageSide)) {
        return "not an image the library reads: " + std::to_string(header.width) + " x " +
               std::to_string(header.height) + " pixels is beyond its limit of " +
               std::to_string(decode::maxImagePixels / 1'000'000) + " megapixels";
    }
    // Reached by elimination: the format is readable and no size limit was found to be broken.
    return "not an image: the " + header.format + " file is truncated or damaged";
}

}  // namespace readout::host
