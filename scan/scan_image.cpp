/*
 * Runs one scan from encoded bytes to a chosen answer. scanImage reads the original bytes first,
 * then decodes them, finds and ranks windows, and sends their variants and those of the whole
 * image through read, collecting the results in one attempts list. The order matters: chooseAnswer
 * gets the attempts in reading order, and spare variants take only the calls left over.
 */
#include "scan_image.h"

#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <readout.h>

#include "choose_answer.h"
#include "decode/decode_image.h"
#include "find_windows.h"
#include "whole_image.h"
#include "window_variants.h"

namespace readout::scan {

namespace {

static_assert(maxCalls == 1 + maxWindows * windowVariantLimit + wholeImageVariantLimit,
              "every variant of every window and of the whole image can be read");

constexpr int answerCapacity = 4096;
const std::vector<int> fastPng = {cv::IMWRITE_PNG_COMPRESSION, 1};

Attempt read(const unsigned char* bytes, int size, Variant variant) {
    std::vector<char> text(answerCapacity, '\0');
    Attempt attempt;
    attempt.code = ocrPredict(bytes, size, text.data(), answerCapacity);
    // Copied up to the first zero byte; the buffer starts zeroed, so this is an empty string if
    // nothing was written.
    attempt.answer = text.data();
    attempt.variant = std::move(variant);
    return attempt;
}

Attempt read(Variant variant) {
    std::vector<unsigned char> png;
    cv::imencode(".png", variant.image, png, fastPng);
    return read(png.data(), static_cast<int>(png.size()), std::move(variant));
}

}  // namespace

ScanOutcome scanImage(const unsigned char* bytes, int size) {
    ScanOutcome outcome;
    outcome.attempts.push_back(read(bytes, size, {"as given", -1, 0.0, {}}));
    outcome.code = outcome.attempts.front().code;
    if (outcome.code != READOUT_OK && outcome.code != READOUT_TRUNCATED) return outcome;
    // A truncated first read does not end the scan; the attempt itself keeps its truncated code.
    outcome.code = READOUT_OK;

    outcome.gray = decode::decodeImageBounded(bytes, static_cast<size_t>(size), decode::Colour::grey).image;
    outcome.candidates = findWindows(outcome.gray, maxCandidates);
    outcome.windows = rankDigitWindows(outcome.gray, outcome.candidates, maxWindows);
    for (size_t w = 0; w < outcome.windows.size(); ++w)
        for (Variant& variant : windowVariants(outcome.windows[w], static_cast<int>(w)))
            if (static_cast<int>(outcome.attempts.size()) < maxCalls)
                outcome.attempts.push_back(read(std::move(variant)));
    const double squash = outcome.windows.empty() ? 1.0 : squashOf(outcome.windows.front().layout);
    // No count check here: the static_assert on maxCalls sets room aside for these.
    for (Variant& variant : wholeImageVariants(outcome.gray, squash))
        outcome.attempts.push_back(read(std::move(variant)));
    for (size_t w = 0; w < outcome.windows.size(); ++w)
        for (Variant& variant : spareVariants(outcome.windows[w], static_cast<int>(w)))
            if (static_cast<int>(outcome.attempts.size()) < maxCalls)
                outcome.attempts.push_back(read(std::move(variant)));
    outcome.chosen = chooseAnswer(outcome.attempts);
    return outcome;
}

std::string chosenAnswer(const ScanOutcome& outcome) {
    if (outcome.attempts.empty()) return "";
    const Attempt& chosen = outcome.attempts[outcome.chosen];
    // An attempt that was truncated or failed gives no text, even when it is the chosen one.
    return chosen.code == READOUT_OK ? chosen.answer : "";
}

}  // namespace readout::scan
