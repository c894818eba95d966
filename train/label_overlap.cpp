#include "label_overlap.h"

#include <algorithm>

#include "sample.h"

namespace readout::train {

namespace {

constexpr double significantCoverage = 0.35;  // of a character's box, inside the box: that character counts
constexpr double touchedCoverage = 0.08;      // a neighbour this much inside makes the box doubtful
constexpr double wholeCoverage = 0.8;         // a character this much inside is held whole
constexpr double fragmentCoverage = 0.55;     // less than this is a fragment
constexpr double doubtfulExcess = 0.3;        // room beyond the character, in its heights
constexpr double foreignExcess = 0.65;        // so much room holds something else
constexpr double halfCoverage = 0.5;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

double coverage(const cv::Rect& box, const cv::Rect& charBox) {
    return static_cast<double>((box & charBox).area()) / std::max(1, charBox.area());
}

int labelDigit(const cv::Rect& box, const SceneChar& c, bool neighbourTouched) {
    const double held = coverage(box, c.box);
    // Part of a '1' looks like a whole one once scaled to the network's height.
    if (c.symbol == '1' && held < wholeCoverage) return unlabelled;
    if (held < fragmentCoverage) return noCharacterClass;
    const double height = std::max(1, c.box.height);
    const double excess = std::max(box.width - c.box.width, box.height - c.box.height) / height;
    if (excess > foreignExcess) return noCharacterClass;
    if (held < wholeCoverage || excess > doubtfulExcess || neighbourTouched) return unlabelled;
    return c.symbol - '0';
}

int labelPoint(const cv::Rect& box, const SceneChar& c, bool neighbourTouched) {
    if (coverage(box, c.box) < wholeCoverage || neighbourTouched) return unlabelled;
    // A glyph box spans its line's height, so only the width tells a point from a point with company.
    if (box.width > 2 * c.box.width + 3) return unlabelled;
    return pointClass;
}

}  // namespace

int labelForBox(const cv::Rect& box, const std::vector<SceneChar>& chars) {
    std::vector<const SceneChar*> significant;
    const SceneChar* point = nullptr;
    bool touched = false;
    for (const SceneChar& c : chars) {
        const double held = coverage(box, c.box);
        if (c.symbol == '.') {
            if (held >= significantCoverage) point = &c;
            continue;
        }
        if (held >= significantCoverage) {
            significant.push_back(&c);
        } else if (held >= touchedCoverage) {
            touched = true;
        }
    }
    if (significant.size() > 1) return noCharacterClass;
    if (significant.size() == 1) {
        // A point merged into its digit's box still reads as the digit.
        const SceneChar& c = *significant.front();
        return isDigit(c.symbol) ? labelDigit(box, c, touched) : noCharacterClass;
    }
    if (point) return labelPoint(box, *point, touched);
    return noCharacterClass;
}

int mostCoveredClass(const cv::Rect& box, const std::vector<SceneChar>& chars) {
    const SceneChar* best = nullptr;
    double bestCoverage = halfCoverage;
    for (const SceneChar& c : chars) {
        const double held = coverage(box, c.box);
        if (held >= bestCoverage) {
            bestCoverage = held;
            best = &c;
        }
    }
    if (!best) return noCharacterClass;
    if (best->symbol == '.') return pointClass;
    return isDigit(best->symbol) ? best->symbol - '0' : noCharacterClass;
}

}  // namespace readout::train
