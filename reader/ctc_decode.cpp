/*
 * Turns a row's class probabilities per column into characters, a number's text and one
 * confidence. decodeGreedy gives characters with the columns they span, numberOf thins them to a
 * number and textOf spells them out. missedChance goes back to the scores with those spans, and
 * its result enters confidenceOf as one more factor, so scores and characters must belong to the
 * same row.
 */
#include "ctc_decode.h"

#include <cmath>

#include <algorithm>
#include <cctype>

#include "row_alphabet.h"

namespace readout::reader {

std::vector<DecodedChar> decodeGreedy(const cv::Mat& scores) {
    CV_Assert(scores.type() == CV_32F && scores.rows == rowClassCount);
    std::vector<DecodedChar> chars;
    const int pointClass = classOfSymbol('.');
    int previous = blankClass;
    int faintPoint = -1;  // the place among chars of the last point read below the blank
    for (int column = 0; column < scores.cols; ++column) {
        int best = 0;
        float bestScore = scores.at<float>(0, column);
        for (int c = 1; c < scores.rows; ++c) {
            const float score = scores.at<float>(c, column);
            if (score > bestScore) {
                best = c;
                bestScore = score;
            }
        }
        // Only a blank column after some character can turn into a point, so no row starts with a
        // faint one. With blank 0.7 and point 0.2 the column reads as a point of probability 0.2.
        const bool faint =
            best == blankClass && !chars.empty() && scores.at<float>(pointClass, column) >= pointFloor;
        if (faint) {
            // Only a new point notes its place, the index the push below gives it; later columns
            // of the same point merge into it.
            if (previous != pointClass) faintPoint = static_cast<int>(chars.size());
            best = pointClass;
            bestScore = scores.at<float>(pointClass, column);
        }
        // chars is not empty here, as a previous class other than blank has pushed its character.
        if (best != blankClass && best == previous) {
            DecodedChar& last = chars.back();
            last.probability = std::max(last.probability, bestScore);
            last.lastColumn = column;
        } else if (best != blankClass) {
            chars.push_back({symbolOfClass(best), bestScore, column, column});
        }
        // A point the network reads outright is no faint one, whatever column of it came first.
        if (best == pointClass && !faint && faintPoint == static_cast<int>(chars.size()) - 1) faintPoint = -1;
        previous = best;
    }
    // A faint point that is still last has no character after it and is dropped.
    if (faintPoint >= 0 && faintPoint + 1 == static_cast<int>(chars.size())) chars.pop_back();
    return chars;
}

std::vector<DecodedChar> numberOf(const std::vector<DecodedChar>& chars) {
    const auto lastPoint = std::find_if(chars.rbegin(), chars.rend(), [](const DecodedChar& c) { return c.symbol == '.'; });
    const auto firstDigit = std::find_if(chars.begin(), chars.end(),
                                         [](const DecodedChar& c) { return std::isdigit(static_cast<unsigned char>(c.symbol)); });
    std::vector<DecodedChar> number;
    for (auto it = chars.begin(); it != chars.end(); ++it) {
        // Compared by address, since lastPoint is a reverse iterator: 1.2.3 becomes 12.3.
        if (it->symbol == '.' && (lastPoint == chars.rend() || &*it != &*lastPoint)) continue;
        // Of --5 only the second minus stays, and 1-5 becomes 15.
        if (it->symbol == '-' && (it + 1 != firstDigit || !number.empty())) continue;
        number.push_back(*it);
    }
    return number;
}

std::string textOf(const std::vector<DecodedChar>& chars) {
    std::string text;
    for (const DecodedChar& c : chars) text += c.symbol;
    return text;
}

float missedChance(const cv::Mat& scores, const std::vector<DecodedChar>& number) {
    CV_Assert(scores.type() == CV_32F && scores.rows == rowClassCount);
    const bool pointRead =
        std::any_of(number.begin(), number.end(), [](const DecodedChar& c) { return c.symbol == '.'; });
    const int pointClass = classOfSymbol('.'), minusClass = classOfSymbol('-');
    float most = 0;
    size_t next = 0;  // the first character not ending before the column
    for (int column = 0; column < scores.cols; ++column) {
        while (next < number.size() && number[next].lastColumn < column) ++next;
        if (next < number.size() && number[next].firstColumn <= column) continue;
        // A missing neighbour is -1, which equals no class and so excludes nothing.
        const int before = next > 0 ? classOfSymbol(number[next - 1].symbol) : -1;
        const int after = next < number.size() ? classOfSymbol(number[next].symbol) : -1;
        for (int c = 0; c < scores.rows; ++c) {
            if (c == blankClass || c == before || c == after || c == minusClass || (c == pointClass && pointRead))
                continue;
            most = std::max(most, scores.at<float>(c, column));
        }
    }
    return most;
}

float confidenceOf(const std::vector<DecodedChar>& chars, float missed) {
    // Probabilities 0.9 and 0.8 with missed 0.1 give the cube root of 0.648, about 0.87; without
    // characters the result is 1 - missed.
    float confidence = 1.0f - missed;
    for (const DecodedChar& c : chars) confidence *= c.probability;
    return std::pow(confidence, 1.0f / static_cast<float>(chars.size() + 1));
}

}  // namespace readout::reader
