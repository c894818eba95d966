/*
 * Keeps one status line on standard error up to date by erasing and rewriting it in place. The
 * state lives in the caller's ProgressLine: starting decides whether it is shown at all, the other
 * calls update it and redraw only if it is, and ending it erases the line and silences later
 * calls.
 */
#include "progress_line.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace readout::train {

namespace {

constexpr int barCells = 24;
constexpr auto redrawEvery = std::chrono::milliseconds(200);
// Returns to the first column, then clears to the end of the line, so a shorter text leaves no
// remains of a longer one.
constexpr const char* eraseLine = "\r\033[K";
constexpr double secondsShownUpTo = 90;  // then minutes

void draw(ProgressLine& line) {
    // Each draw restarts the wait that advanceProgressLine checks, whichever call caused it.
    line.drawn = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(line.drawn - line.started).count();
    std::fprintf(stderr, "%s%s", eraseLine, progressText(line, elapsed).c_str());
    std::fflush(stderr);
}

}  // namespace

ProgressLine startProgressLine(long total) {
    ProgressLine line;
    line.total = total;
    line.shown = ::isatty(STDERR_FILENO) != 0;
    line.started = std::chrono::steady_clock::now();
    if (line.shown) draw(line);
    return line;
}

void advanceProgressLine(ProgressLine& line) {
    line.done = std::min(line.total, line.done + 1);
    // Steps that come faster than the redraw interval are counted but not drawn, so the last ones
    // may not show until another call draws.
    if (line.shown && std::chrono::steady_clock::now() - line.drawn >= redrawEvery) draw(line);
}

void setProgressStage(ProgressLine& line, const std::string& stage) {
    line.stage = stage;
    if (line.shown) draw(line);
}

void noteAboveProgress(ProgressLine& line, std::ostream& out, const std::string& text) {
    if (line.shown) std::fputs(eraseLine, stderr);
    out << text << std::flush;
    if (line.shown) draw(line);
}

void endProgressLine(ProgressLine& line) {
    if (line.shown) std::fputs(eraseLine, stderr);
    std::fflush(stderr);
    line.shown = false;
}

std::string progressText(const ProgressLine& line, double elapsedSeconds) {
    // A total of zero counts as finished, which avoids dividing by zero. With 1 of 4 done the
    // share is 0.25: 6 filled cells, the arrow, 17 blanks and 25 %.
    const double share = line.total > 0 ? static_cast<double>(line.done) / static_cast<double>(line.total) : 1.0;
    const int full = static_cast<int>(share * barCells);
    std::string text = line.stage + "  [" + std::string(static_cast<size_t>(full), '=') +
                       (full < barCells ? ">" + std::string(static_cast<size_t>(barCells - full - 1), ' ') : "") +
                       "]  " + std::to_string(static_cast<int>(share * 100)) + " %";
    if (line.done > 0 && line.done < line.total) {
        // Assumes the rest goes at the pace so far: 60 s for a quarter leaves 60 * 0.75 / 0.25 =
        // 180 s, shown as 3 min. The check for done > 0 keeps share from being zero here.
        const double left = elapsedSeconds * (1.0 - share) / share;
        text += left < secondsShownUpTo ? "  about " + std::to_string(static_cast<long>(std::ceil(left))) + " s left"
                                        : "  about " + std::to_string(std::lround(left / 60)) + " min left";
    }
    return text;
}

}  // namespace readout::train
