#include "cli/progress_bar.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace readout::cli {

namespace {

constexpr size_t longBatch = 10;  // inputs; fewer are over before a bar would help
constexpr int barWidth = 30;
constexpr auto redrawInterval = std::chrono::milliseconds(100);
constexpr const char* clearLine = "\r\033[K";

void draw(ProgressBar& bar) {
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - bar.started).count();
    std::fprintf(stderr, "%s%s", clearLine, progressLine(bar.done, bar.total, elapsed).c_str());
    std::fflush(stderr);
    bar.lastDrawn = now;
}

}  // namespace

ProgressBar startProgress(size_t total) {
    ProgressBar bar;
    bar.total = total;
    bar.shown = total >= longBatch && ::isatty(STDERR_FILENO);
    bar.started = std::chrono::steady_clock::now();
    if (bar.shown) draw(bar);
    return bar;
}

void advanceProgress(ProgressBar& bar) {
    ++bar.done;
    if (bar.shown && (bar.done == bar.total || std::chrono::steady_clock::now() - bar.lastDrawn >= redrawInterval)) {
        draw(bar);
    }
}

void printAboveProgress(ProgressBar& bar, const std::string& message) {
    if (bar.shown) std::fputs(clearLine, stderr);
    std::fputs(message.c_str(), stderr);
    if (bar.shown) draw(bar);
}

void finishProgress(ProgressBar& bar) {
    if (bar.shown) std::fputs(clearLine, stderr);
    std::fflush(stderr);
    bar.shown = false;
}

std::string progressLine(size_t done, size_t total, double elapsedSeconds) {
    const double fraction = total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
    const int filled = static_cast<int>(fraction * barWidth);
    std::string line = "[";
    for (int i = 0; i < barWidth; ++i) line += i < filled ? '=' : (i == filled ? '>' : ' ');
    char counts[96];
    std::snprintf(counts, sizeof counts, "] %zu/%zu %3d%%", done, total, static_cast<int>(fraction * 100.0));
    line += counts;
    if (done > 0 && done < total) {
        const double remaining = elapsedSeconds / static_cast<double>(done) * static_cast<double>(total - done);
        line += " eta " + std::to_string(static_cast<long>(std::ceil(remaining))) + "s";
    }
    return line;
}

}  // namespace readout::cli
