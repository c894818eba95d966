/*
 * Decodes once in colour and derives both greys from that copy, so their pixels coincide where
 * both exist; a failed decode leaves both empty.
 */
#include "decode_greys.h"

#include <opencv2/imgproc.hpp>

#include "edge_colour_grey.h"
#include "decode/decode_image.h"

namespace readout::reader {

ImageGreys decodeGreys(const unsigned char* bytes, int size) {
    const cv::Mat bgr = decode::decodeImageBounded(bytes, static_cast<size_t>(size), decode::Colour::bgr).image;
    ImageGreys greys;
    if (bgr.empty()) return greys;
    cv::cvtColor(bgr, greys.usual, cv::COLOR_BGR2GRAY);
    greys.edgeColour = edgeColourGrey(bgr);
    return greys;
}

}  // namespace readout::reader
