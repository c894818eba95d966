#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace readout::decode {

// What the first bytes of an encoded image say, read before any pixel is decoded.
struct ImageHeader {
    std::string format;     // "PNG", "JPEG", ...; "" when the bytes begin like no format known here
    bool readable = false;  // the library decodes this format
    bool sized = false;     // the header was read and gave the size
    int64_t width = 0;
    int64_t height = 0;
    int64_t planes = 1;     // components the decoder holds in full apart from each other (JPEG 2000)
    bool floatingPoint = false;  // pixels are floating-point numbers, 0 to 1 for black to white
};

// Recognises the format by its signature and reads the size from its header, as the format's decoder will: where
// a header could be read in more than one way, the larger size is taken.
ImageHeader readImageHeader(const unsigned char* bytes, size_t size);

}  // namespace readout::decode
