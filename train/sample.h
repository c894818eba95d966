#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace readout::train {

constexpr int imageSide = 24;
constexpr int imagePixels = imageSide * imageSide;
constexpr int pointClass = 10;
constexpr int noCharacterClass = 11;
constexpr int classCount = 12;
constexpr int unlabelled = -1;  // an image whose label overlap cannot decide; never trained on

// Where in the pipeline an image was handed to the network.
enum class SampleSource { candidate, invertedCandidate, glyph, complement, splitPiece, sourceCount };

const char* sourceName(SampleSource source);

// One 24 x 24 network input with its class.
struct Sample {
    std::array<uint8_t, imagePixels> pixels;
    int label;
    SampleSource source;
    int scene;  // the index of the scene it came from
};

}  // namespace readout::train
