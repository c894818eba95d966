/*
 * Paints hardware onto a device panel: screws, a dial, a keypad and buttons, depending on the
 * device and on chance. The parts share the list of occupied boxes: each looks for free space
 * against it, draws, and adds its own box, so whatever is drawn earlier limits what still fits. A
 * part that finds no room is left out. Only keypad digits are reported back, because they could be
 * mistaken for a reading.
 */
#include "front_parts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <opencv2/imgproc.hpp>

#include "front_prints.h"
#include "quad_geometry.h"
#include "render_text.h"

namespace readout::train {

namespace {

constexpr double screwChance = 0.6;
constexpr double keypadChance = 0.5;   // of fuel pumps
constexpr double buttonChance = 0.5;
constexpr double minKeyPixels = 10.0;  // keys smaller than this carry no legible digit

const std::vector<std::string> buttonWords = {"START", "STOP", "MODE", "SET", "ENTER", "OK", "HOLD", "MENU",
                                              "CANCEL", "CLEAR", "SELECT", "+", "-", "RANGE", "LIGHT", "TEST"};

// A screw head: a disc lit from one side, with a slot or a cross.
void drawScrew(cv::Mat& panel, cv::Point centre, int radius, RandomSource& random) {
    const double metal = random.uniform(90.0, 220.0);
    // Painted from back to front: a darker, slightly larger disc that remains visible as a rim,
    // the head itself, then a highlight towards the upper left.
    cv::circle(panel, centre, radius + std::max(1, radius / 5), cv::Scalar(metal * 0.5), cv::FILLED, cv::LINE_AA);
    cv::circle(panel, centre, radius, cv::Scalar(metal), cv::FILLED, cv::LINE_AA);
    cv::circle(panel, centre + cv::Point(-radius / 3, -radius / 3), std::max(1, radius / 3),
               cv::Scalar(std::min(255.0, metal + 40.0)), cv::FILLED, cv::LINE_AA);
    const double angle = random.uniform(0.0, CV_PI);
    const cv::Point2d along(std::cos(angle) * radius * 0.8, std::sin(angle) * radius * 0.8);
    const int width = std::max(1, radius / 4);
    cv::line(panel, centre - cv::Point(along), centre + cv::Point(along), cv::Scalar(metal * 0.3), width, cv::LINE_AA);
    if (random.chance(0.5)) {
        // The slot's direction turned by a quarter, (x, y) to (-y, x), which makes the second line
        // of a cross.
        const cv::Point across(cvRound(-along.y), cvRound(along.x));
        cv::line(panel, centre - across, centre + across, cv::Scalar(metal * 0.3), width, cv::LINE_AA);
    }
}

void drawScrews(cv::Mat& panel, std::vector<cv::Rect>& taken, double digitPixels, RandomSource& random) {
    const int radius = std::max(3, cvRound(digitPixels * random.uniform(0.12, 0.3)));
    const int inset = radius * 2 + random.integer(0, radius * 2);
    // A panel under four insets wide or high gets no screws. With digits of 50 pixels and a factor
    // of 0.2 the radius is 10, the inset 20 to 40, and the smallest side allowed 80 to 160.
    if (panel.cols < inset * 4 || panel.rows < inset * 4) return;
    for (const cv::Point& p : {cv::Point(inset, inset), cv::Point(panel.cols - inset, inset),
                               cv::Point(inset, panel.rows - inset), cv::Point(panel.cols - inset, panel.rows - inset)}) {
        const cv::Rect box(p.x - radius - 1, p.y - radius - 1, 2 * radius + 2, 2 * radius + 2);
        // Only the occupied corner is skipped; the others still get their screw.
        if (std::any_of(taken.begin(), taken.end(), [&](const cv::Rect& t) { return !(t & box).empty(); })) continue;
        drawScrew(panel, p, radius, random);
        taken.push_back(box);
    }
}

// A raised key: a rounded block with a rim and its legend in the middle; returns the legend's box.
cv::Rect drawKey(cv::Mat& panel, const cv::Rect& key, const std::string& legend, double face, double ink,
                 RandomSource& random) {
    const int rim = std::max(1, key.height / 10);
    cv::rectangle(panel, key, cv::Scalar(face * 0.6), cv::FILLED, cv::LINE_AA);
    cv::rectangle(panel, cv::Rect(key.x + rim, key.y + rim, key.width - 2 * rim, key.height - 2 * rim), cv::Scalar(face),
                  cv::FILLED, cv::LINE_AA);
    const PrintedText text = printText(legend, random.pick(fontFiles(FontKind::printed)),
                                       std::max(7, cvRound(key.height * random.uniform(0.35, 0.6))));
    // The key is already painted here, so a legend that is blank or too wide leaves a bare key,
    // and the empty box tells the caller that nothing was printed.
    if (text.ink.empty() || text.ink.width > key.width - 2 * rim) return {};
    const cv::Point at(key.x + (key.width - text.ink.width) / 2, key.y + (key.height - text.ink.height) / 2);
    stamp(panel, text.mask, at - text.ink.tl(), ink);
    return cv::Rect(at, text.ink.size());
}

// The grid is placed as a whole or not at all. A key of 30 pixels with a gap of 9 gives a step of
// 39, so free space of 117 by 156 is needed.
std::vector<RowQuad> drawKeypad(cv::Mat& panel, std::vector<cv::Rect>& taken, double digitPixels, RandomSource& random) {
    std::vector<RowQuad> digits;
    const int key = std::max(cvRound(minKeyPixels), cvRound(digitPixels * random.uniform(0.4, 0.9)));
    const int step = key + std::max(2, cvRound(key * random.uniform(0.15, 0.5)));
    const cv::Rect spot = findRoom(cv::Size(step * 3, step * 4), cv::Rect(0, 0, panel.cols, panel.rows), taken,
                                   key / 2, cv::Rect(), random);
    if (spot.empty()) return digits;
    // Chosen once, so all twelve keys look alike.
    const double face = random.uniform(40.0, 230.0), ink = contrastingLevel(face, 80.0, random);
    static const std::string legends[12] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#"};
    for (int i = 0; i < 12; ++i) {
        // Three keys to a row: index 10, the legend 0, lands in column 1 of row 3, the bottom one.
        const cv::Rect k(spot.x + (i % 3) * step, spot.y + (i / 3) * step, key, key);
        const cv::Rect legend = drawKey(panel, k, legends[i], face, ink, random);
        // The star and hash keys are drawn but not reported, nor is a digit whose legend did not
        // fit.
        if (!legend.empty() && std::isdigit(static_cast<unsigned char>(legends[i][0]))) digits.push_back(quadOf(legend));
    }
    // Claims the whole grid, gaps included, so nothing is later drawn between the keys.
    taken.push_back(spot);
    return digits;
}

void drawButtons(cv::Mat& panel, std::vector<cv::Rect>& taken, double digitPixels, RandomSource& random) {
    const double face = random.uniform(30.0, 240.0), ink = contrastingLevel(face, 70.0, random);
    const int height = std::max(cvRound(minKeyPixels), cvRound(digitPixels * random.uniform(0.4, 0.8)));
    for (int i = random.integer(1, 5); i > 0; --i) {
        const std::string word = random.pick(buttonWords);
        // The width grows with the word: START at a height of 20 gives 0.55 * 20 * 5 + 12 = 67
        // pixels.
        const cv::Size size(std::max(height, cvRound(height * 0.55 * word.size() + height * 0.6)), height);
        const cv::Rect spot = findRoom(size, cv::Rect(0, 0, panel.cols, panel.rows), taken, height / 3, cv::Rect(), random);
        // The next word may be shorter and still fit, so the loop goes on.
        if (spot.empty()) continue;
        drawKey(panel, spot, word, face, ink, random);
        taken.push_back(spot);
    }
}

// A multimeter's rotary switch: a ring of ticks around a knob with its pointer.
void drawDial(cv::Mat& panel, std::vector<cv::Rect>& taken, double digitPixels, double panelLevel, RandomSource& random) {
    const int radius = std::max(8, cvRound(digitPixels * random.uniform(1.0, 2.2)));
    // The square reaches 1.5 radii from its centre, which holds the ticks that end at 1.4 radii.
    const cv::Rect spot = findRoom(cv::Size(radius * 3, radius * 3), cv::Rect(0, 0, panel.cols, panel.rows), taken,
                                   radius / 4, cv::Rect(), random);
    if (spot.empty()) return;
    const cv::Point centre = (spot.tl() + spot.br()) / 2;
    const double ink = contrastingLevel(panelLevel, 80.0, random);
    for (int tick = 0; tick < 20; ++tick) {
        // Twenty steps of 18 degrees make the full circle.
        const double a = tick * CV_PI / 10;
        const cv::Point2d d(std::cos(a), std::sin(a));
        cv::line(panel, centre + cv::Point(d * radius * 1.2), centre + cv::Point(d * radius * 1.4), cv::Scalar(ink),
                 std::max(1, radius / 15), cv::LINE_AA);
    }
    const double knob = random.uniform(20.0, 120.0);
    cv::circle(panel, centre, radius, cv::Scalar(knob), cv::FILLED, cv::LINE_AA);
    const double a = random.uniform(0.0, 2 * CV_PI);
    // Drawn after the knob, which would otherwise cover it, and lighter than the knob so that it
    // stands out; it ends just inside the rim.
    cv::line(panel, centre, centre + cv::Point(cvRound(std::cos(a) * radius * 0.9), cvRound(std::sin(a) * radius * 0.9)),
             cv::Scalar(std::min(255.0, knob + 120.0)), std::max(2, radius / 5), cv::LINE_AA);
    taken.push_back(spot);
}

}  // namespace

// The order gives precedence: screws claim their corners first, then the large dial or keypad, and
// buttons take what is left. Boxes already in taken on entry are respected by all of them. The
// result stays empty unless the device is a fuel pump whose keypad was chosen and found room.
std::vector<RowQuad> drawParts(cv::Mat& panel, std::vector<cv::Rect>& taken, DeviceKind device, double panelLevel,
                               double digitPixels, RandomSource& random) {
    std::vector<RowQuad> digits;
    if (random.chance(screwChance)) drawScrews(panel, taken, digitPixels, random);
    if (device == DeviceKind::multimeter) drawDial(panel, taken, digitPixels, panelLevel, random);
    if (device == DeviceKind::fuelPump && random.chance(keypadChance)) digits = drawKeypad(panel, taken, digitPixels, random);
    if (random.chance(buttonChance)) drawButtons(panel, taken, digitPixels, random);
    return digits;
}

}  // namespace readout::train
