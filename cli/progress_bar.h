#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace readout::cli {

// A one-line progress bar on standard error, shown only when standard error is a terminal and the batch is
// long enough to wait for. Messages written while it shows go above it.
struct ProgressBar {
    size_t total = 0;
    size_t done = 0;
    bool shown = false;
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point lastDrawn;
};

ProgressBar startProgress(size_t total);
void advanceProgress(ProgressBar& bar);
// Writes a message to standard error, above the bar.
void printAboveProgress(ProgressBar& bar, const std::string& message);
void finishProgress(ProgressBar& bar);

// The bar's text: "[=====>    ]  12/40  30%  eta 9s".
std::string progressLine(size_t done, size_t total, double elapsedSeconds);

}  // namespace readout::cli
