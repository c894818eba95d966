#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "attempt.h"
#include "digit_window.h"
#include "window.h"

namespace readout::scan {

// Everything one scan did: the code of the image as given (anything but 0 ends the scan there), the decoded
// photo, the candidate windows found in it, the windows read (those with the best digit rows), every attempt
// in reading order (the image as given first) and the one chosen.
struct ScanOutcome {
    int code = 0;
    cv::Mat gray;
    std::vector<Window> candidates;
    std::vector<DigitWindow> windows;
    std::vector<Attempt> attempts;
    size_t chosen = 0;
};

// Candidate windows looked at (the whole image among them), windows read, and so ocrPredict calls at most.
constexpr int maxCandidates = 12;
constexpr int maxWindows = 4;
constexpr int maxCalls = 19;

// Reads the image as given with ocrPredict, then its variants, and chooses among the answers.
ScanOutcome scanImage(const unsigned char* bytes, int size);

// The chosen answer, "" when there is none.
std::string chosenAnswer(const ScanOutcome& outcome);

}  // namespace readout::scan
