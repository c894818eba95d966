/*
 * Maps a sample's pipeline stage to a short constant string.
 */
#include "sample.h"

namespace readout::train {

const char* sourceName(SampleSource source) {
    switch (source) {
        case SampleSource::candidate: return "candidate";
        case SampleSource::invertedCandidate: return "inverted";
        case SampleSource::glyph: return "glyph";
        case SampleSource::complement: return "complement";
        // Takes splitPiece, and also sourceCount or any other value.
        default: return "split";
    }
}

}  // namespace readout::train
