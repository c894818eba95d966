#include "choose_answer.h"

#include <algorithm>

#include <readout.h>

namespace readout::scan {

namespace {

constexpr size_t minPartialDigits = 2;  // a single digit is part of too many readings to support any
constexpr long minPointReadings = 2;    // a point read once may be a speck
constexpr long minConfirmingReads = 2;  // an answer read once is not confirmed

bool answered(const Attempt& attempt) { return attempt.code == READOUT_OK && !attempt.answer.empty(); }

bool supports(const Attempt& partial, const std::string& answer) {
    if (!answered(partial)) return false;
    if (partial.answer == answer) return true;
    const std::string digits = digitsOf(partial.answer);
    return digits.size() >= minPartialDigits && digitsOf(answer).find(digits) != std::string::npos;
}

long readsOf(const std::vector<Attempt>& attempts, const std::string& answer) {
    return std::count_if(attempts.begin(), attempts.end(),
                         [&](const Attempt& other) { return answered(other) && other.answer == answer; });
}

// Longer than the best, the answer of the image as given stands; as long, it stands when a variant confirms it
// or nothing confirms the best either.
bool standsAgainst(const std::vector<Attempt>& attempts, const std::string& best) {
    const std::string& given = attempts.front().answer;
    const size_t givenDigits = digitsOf(given).size();
    const size_t bestDigits = digitsOf(best).size();
    if (givenDigits != bestDigits) return givenDigits > bestDigits;
    return readsOf(attempts, given) >= minConfirmingReads || readsOf(attempts, best) < minConfirmingReads;
}

bool hasPoint(const std::string& answer) { return answer.find('.') != std::string::npos; }

// A point that sits in the slant of the digit before it shares that digit's glyph box and is lost, while a point
// is hardly ever made up: when the winner has no point, the same digits read with one by enough attempts win.
size_t withPointRestored(const std::vector<Attempt>& attempts, size_t winner) {
    if (attempts.empty() || !answered(attempts[winner]) || hasPoint(attempts[winner].answer)) return winner;
    const std::string digits = attempts[winner].answer;
    size_t best = winner;
    long bestCount = minPointReadings - 1;
    for (size_t i = 0; i < attempts.size(); ++i) {
        const std::string& answer = attempts[i].answer;
        if (!answered(attempts[i]) || !hasPoint(answer) || digitsOf(answer) != digits) continue;
        const long count = readsOf(attempts, answer);
        if (count > bestCount) {
            best = i;
            bestCount = count;
        }
    }
    return best;
}

}  // namespace

std::string digitsOf(const std::string& answer) {
    std::string digits = answer;
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    return digits;
}

size_t chooseAnswer(const std::vector<Attempt>& attempts) {
    size_t best = 0;
    long bestSupport = 0;
    for (size_t i = 0; i < attempts.size(); ++i) {
        if (!answered(attempts[i])) continue;
        const long support = std::count_if(attempts.begin(), attempts.end(),
                                           [&](const Attempt& other) { return supports(other, attempts[i].answer); });
        if (support > bestSupport) {
            best = i;
            bestSupport = support;
        }
    }
    if (!attempts.empty() && answered(attempts.front()) && standsAgainst(attempts, attempts[best].answer)) best = 0;
    return withPointRestored(attempts, best);
}

}  // namespace readout::scan
