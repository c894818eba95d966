#pragma once

#include <string>
#include <vector>

#include "serve/label_store.h"
#include "serve/route.h"

namespace readout::serve {

// The longest expected reading taken: far more digits than any meter shows.
constexpr size_t mostExpectedCharacters = 32;

// "" when expected is a reading a label can hold: an optional leading minus, then digits with at most one point
// among them, at most mostExpectedCharacters in all; otherwise what is wrong. Nothing else is taken, so that no
// value can add a column or a line to labels.tsv.
std::string problemWithExpected(const std::string& expected);

// Stores a photo with its confirmed reading, expected, into store (nullptr when the service collects nothing),
// and answers: 201 {"stored": NAME, "duplicate": false} for a photo new to the folder; 200 with "duplicate": true
// for one stored already, whose line now holds expected; 404 when nothing is collected; 400 for no photo or a
// wrong expected; 415 for bytes of no image format the engines read and 422 for an image whose header they
// refuse (judged from the header alone: images are decoded by the workers only); 500 when it could not be written.
Answer answerLabel(LabelStore* store, const std::vector<unsigned char>& photo, const std::string& expected);

}  // namespace readout::serve
