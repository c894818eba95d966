#pragma once

#include <chrono>
#include <ostream>
#include <string>

namespace readout::train {

// How far a long run is, on one line of standard error that names what it does now: drawn only when standard
// error is a terminal. Lines noted through it go above it.
struct ProgressLine {
    long total = 0, done = 0;
    std::string stage;
    bool shown = false;
    std::chrono::steady_clock::time_point started, drawn;
};

ProgressLine startProgressLine(long total);
void advanceProgressLine(ProgressLine& line);
void setProgressStage(ProgressLine& line, const std::string& stage);
// Writes text (whole lines) to out with the progress line out of its way.
void noteAboveProgress(ProgressLine& line, std::ostream& out, const std::string& text);
void endProgressLine(ProgressLine& line);

// "fold 2 of 5, finder  [=========>          ]  45 %  about 2 min left"
std::string progressText(const ProgressLine& line, double elapsedSeconds);

}  // namespace readout::train
