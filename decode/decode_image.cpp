/*
 * Decodes an encoded image only after its header passes the size limits. decodeImageBounded reads
 * the header, asks refusalOfHeader, lets OpenCV decode, then checks the real size again before
 * bringing the pixels to 8 bits and the wanted channels.
 */
#include "decode/decode_image.h"

#include <climits>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "decode/image_header.h"

namespace readout::decode {

namespace {

// Needs planes above zero. Testing the sides first keeps width * height at or below 2^40, so it
// cannot overflow. With 3 planes the limit is 100,000,000 / 3 = 33,333,333 pixels.
bool withinLimits(int64_t width, int64_t height, int64_t planes) {
    return width <= maxImageSide && height <= maxImageSide && width * height <= maxImagePixels / planes;
}

// The decoder's own 8-bit conversion serves every format but the floating-point ones, which it would cut to 0
// and 1: those are decoded at their depth and 0..1 becomes 0..255.
int decoderFlags(const ImageHeader& header, Colour colour) {
    const int flags = colour == Colour::grey ? cv::IMREAD_GRAYSCALE : cv::IMREAD_COLOR;
    return header.floatingPoint ? flags | cv::IMREAD_ANYDEPTH : flags;
}

void toEightBits(cv::Mat& image) {
    // convertTo rounds and saturates: 0.25 becomes 64, and 1.2 becomes 255 rather than wrapping.
    if (image.depth() != CV_8U) image.convertTo(image, CV_8U, image.depth() >= CV_32F ? 255.0 : 1.0);
}

void toChannels(cv::Mat& image, Colour colour) {
    // Read once before converting, so at most one of the four conversions runs.
    const int channels = image.channels();
    if (colour == Colour::grey && channels == 3) cv::cvtColor(image, image, cv::COLOR_BGR2GRAY);
    if (colour == Colour::grey && channels == 4) cv::cvtColor(image, image, cv::COLOR_BGRA2GRAY);
    if (colour == Colour::bgr && channels == 1) cv::cvtColor(image, image, cv::COLOR_GRAY2BGR);
    if (colour == Colour::bgr && channels == 4) cv::cvtColor(image, image, cv::COLOR_BGRA2BGR);
}

DecodedImage refused(Refusal refusal) { return {cv::Mat(), refusal}; }

}  // namespace

Refusal refusalOfHeader(const ImageHeader& header, size_t size) {
    // Must come before withinLimits, which divides by planes and takes the sides as positive.
    if (!header.readable || !header.sized || header.width <= 0 || header.height <= 0 || header.planes <= 0) {
        return Refusal::notAnImage;
    }
    // The byte count becomes a matrix's column count, which is an int.
    if (!withinLimits(header.width, header.height, header.planes) || size > static_cast<size_t>(INT_MAX)) {
        return Refusal::tooLarge;
    }
    return Refusal::none;
}

DecodedImage decodeImageBounded(const unsigned char* bytes, size_t size, Colour colour) {
    if (bytes == nullptr || size == 0) return refused(Refusal::notAnImage);
    const ImageHeader header = readImageHeader(bytes, size);
    const Refusal refusal = refusalOfHeader(header, size);
    if (refusal != Refusal::none) return refused(refusal);
    DecodedImage decoded;
    try {
        // A header over the caller's bytes: the decoder reads them where they are.
        const cv::Mat encoded(1, static_cast<int>(size), CV_8UC1, const_cast<unsigned char*>(bytes));
        decoded.image = cv::imdecode(encoded, decoderFlags(header, colour));
        if (decoded.image.empty()) return refused(Refusal::notAnImage);
        // The limits also hold for what the decoder really produced, whatever the header said.
        if (!withinLimits(decoded.image.cols, decoded.image.rows, 1)) return refused(Refusal::tooLarge);
        toEightBits(decoded.image);
        toChannels(decoded.image, colour);
    } catch (const cv::Exception&) {
        return refused(Refusal::notAnImage);
    }
    return decoded;
}

}  // namespace readout::decode
