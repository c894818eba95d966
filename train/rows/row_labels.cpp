/*
 * Paints words beside a row's number, or in its place, into the mask that holds the number.
 * Positions come from the number's ink box and sizes from the digit height, so the words scale
 * with the row, and an empty box means that nothing is drawn. The choices are drawn one after
 * another from the caller's random source, so adding, removing or reordering a draw changes the
 * later ones for the same seed.
 */
#include "row_labels.h"

#include <vector>

#include <opencv2/imgproc.hpp>

#include "render_text.h"

namespace readout::train {

namespace {

constexpr double unitChance = 0.3;
constexpr double prefixChance = 0.1;
constexpr double legendChance = 0.12;
constexpr double segmentLettersChance = 0.3;  // legends in the display's own 14-segment letters

// No digits among them: whatever a row shows beside its number is not part of the text.
const std::vector<std::string> units = {"kWh", "L", "V", "mA", "A", "kg", "lb", "PSI", "Hz", "GAL", "km/h", "%",
                                        "m", "W", "C", "F", "mV", "KWH", "VOLT", "AC", "DC", "rpm", "h", "min"};
// The dollar sign stands twice, which gives it two of the ten places to be picked from.
const std::vector<std::string> prefixes = {"$", "$", "P", "T", "No", "SALE", "A", "kW", "CH", "E"};
const std::vector<std::string> legends = {"TOTAL", "SALE", "PRICE", "LITRES", "kWh", "VOLUME", "AMOUNT", "HOLD",
                                          "AUTO", "TIME", "SPLIT", "DIST", "WATTS", "CAL", "SPM", "UNIT PRICE"};

// Words beside printed digits are always printed; beside segment digits, about 30 in 100 take a
// 14-segment font.
std::string labelFont(const RowLook& look, RandomSource& random) {
    if (look.glyphs != RowGlyphs::printedFont && random.chance(segmentLettersChance)) {
        return random.pick(fontFiles(FontKind::fourteenSegment));
    }
    return random.pick(fontFiles(FontKind::printed));
}

// Adds up advances rather than measuring ink, so the space that belongs to each character counts
// as well.
int textWidth(const std::vector<DrawnChar>& drawn) {
    int width = 0;
    for (const DrawnChar& c : drawn) width += c.advance;
    return width;
}

}  // namespace

cv::Rect drawWordsInstead(cv::Mat& mask, const NumberInk& ink, const RowLook& look, RandomSource& random) {
    if (ink.box.empty()) return cv::Rect();
    // The second chance is drawn only when the first fails: 60 in 100 are legends, and units and
    // prefixes get 20 each.
    const std::vector<std::string>& words = random.chance(0.6) ? legends : random.chance(0.5) ? units : prefixes;
    const int height = std::max(6, cvRound(look.digitHeight * random.uniform(0.4, 1.0)));
    // A sheet of its own, so that the returned box covers the words alone and not what mask
    // already holds.
    cv::Mat drawn = cv::Mat::zeros(mask.size(), CV_8U);
    drawFontText(drawn, labelFont(look, random), random.pick(words), cv::Point(ink.box.x, ink.box.br().y), height,
                 random.integer(0, 2));
    mask |= drawn;
    return cv::boundingRect(drawn);
}

std::string drawRowLabels(cv::Mat& mask, const NumberInk& ink, const RowLook& look, RandomSource& random) {
    if (ink.box.empty()) return "";
    const double h = look.digitHeight;
    const cv::Rect& box = ink.box;
    std::string drawn;
    if (random.chance(unitChance)) {
        const int height = cvRound(h * random.uniform(0.3, 0.75));
        // Either on the number's baseline or raised until the tops are level: with the box's top
        // at 50 and a height of 20, the baseline is 70.
        const int baseline = random.chance(0.7) ? box.br().y : cvRound(box.y + height);
        drawFontText(mask, labelFont(look, random), random.pick(units),
                     cv::Point(cvRound(box.br().x + h * random.uniform(0.12, 0.6)), baseline), height,
                     random.integer(0, 2));
        drawn += "unit";
    }
    if (random.chance(prefixChance)) {
        const std::string prefix = random.pick(prefixes);
        const int height = cvRound(h * random.uniform(0.35, 0.9));
        // Picked once and used for both measuring and drawing, since another font would have
        // another width.
        const std::string font = labelFont(look, random);
        // Measured on a scratch mask first: the prefix ends a little before the number.
        cv::Mat scratch = cv::Mat::zeros(height * 3, height * 8, CV_8U);
        const int width = textWidth(drawFontText(scratch, font, prefix, cv::Point(0, height * 2), height, 1));
        // With the box at 100, a gap of 8 and a width of 30, the prefix starts at 62 and ends at
        // 92.
        const int x = cvRound(box.x - h * random.uniform(0.12, 0.5)) - width;
        drawFontText(mask, font, prefix, cv::Point(x, random.chance(0.6) ? box.br().y : box.y + height), height, 1);
        // The hyphen is added only after an earlier part, so the name never starts with one.
        drawn += drawn.empty() ? "prefix" : "-prefix";
    }
    if (random.chance(legendChance)) {
        const int height = cvRound(h * random.uniform(0.18, 0.35));
        const bool above = random.chance(0.6);
        // A baseline is the text's lower edge, so below the number the legend's own height is
        // added too: box bottom 90, height 10 and gap 4 give 104, with the top at 94.
        const int baseline = above ? cvRound(box.y - h * random.uniform(0.05, 0.3))
                                   : cvRound(box.br().y + height + h * random.uniform(0.05, 0.3));
        drawFontText(mask, labelFont(look, random), random.pick(legends),
                     cv::Point(random.integer(box.x - cvRound(h), box.x + box.width / 2), baseline), height, 1);
        drawn += drawn.empty() ? "legend" : "-legend";
    }
    return drawn;
}

}  // namespace readout::train
