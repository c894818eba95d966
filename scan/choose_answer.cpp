#include "choose_answer.h"

#include <algorithm>

#include <readout.h>

namespace readout::scan {

namespace {

constexpr size_t minPartialDigits = 2;  // a single digit is part of too many readings to support any

bool answered(const Attempt& attempt) { return attempt.code == READOUT_OK && !attempt.answer.empty(); }

bool supports(const Attempt& partial, const std::string& answer) {
    if (!answered(partial)) return false;
    if (partial.answer == answer) return true;
    const std::string digits = digitsOf(partial.answer);
    return digits.size() >= minPartialDigits && digitsOf(answer).find(digits) != std::string::npos;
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
    if (!attempts.empty() && answered(attempts.front()) &&
        digitsOf(attempts.front().answer).size() >= digitsOf(attempts[best].answer).size())
        return 0;
    return best;
}

}  // namespace readout::scan
