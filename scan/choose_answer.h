#pragma once

#include <string>
#include <vector>

#include "attempt.h"

namespace readout::scan {

// The attempt whose answer wins, by this rule:
//   1. every attempt that read a non-empty answer with code 0 supports each answer whose digits contain its
//      digits as one run: an answer supports itself, and a partial read of two digits or more supports the
//      longer reads it is part of;
//   2. the best answer is the one with the most support, the first read among equals;
//   3. the answer of the image as given (the first attempt) stands when it has more digits than the best, or as
//      many and either another attempt read it too or no other attempt read the best: the variants are there to
//      complete what the pipeline read in part, and overrule a full read only by a confirmed one;
//   4. when the answer so chosen has no decimal point, the same digits with a point win if at least two attempts
//      read them so (the one read most often, the first among equals): the pipeline loses points, it does not
//      make them up.
// Returns the index of the first attempt with the winning answer, 0 when no attempt read anything.
size_t chooseAnswer(const std::vector<Attempt>& attempts);

// The answer's digits, without decimal points.
std::string digitsOf(const std::string& answer);

}  // namespace readout::scan
