/*
 * Prints words, numbers, a barcode and a price sticker on a device panel, and supplies the text
 * and placement helpers that other drawing code uses. Each marking follows the same path: the text
 * is rendered to a mask, its ink is measured, free space of that size is sought, the mask is
 * blended in and the box is added to the shared list of occupied areas. If the text has no ink or
 * no space is found, the marking is dropped without an error. Boxes of printed numbers are
 * returned as quads, while plain words only occupy space.
 */
#include "front_prints.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "quad_geometry.h"
#include "render_text.h"

namespace readout::train {

namespace {

constexpr int placeTries = 12;
constexpr double nearChance = 0.35;     // of markings placed right beside the display
constexpr double minTextPixels = 7.0;   // smaller print is not drawn
constexpr double barcodeChance = 0.45;
constexpr double stickerChance = 0.4;

const std::vector<std::string> pumpWords = {"TOTAL", "SALE", "$", "LITRES", "PRICE PER LITRE", "AMOUNT", "VOLUME",
                                            "GALLONS", "UNLEADED", "DIESEL", "PREMIUM", "LIFT NOZZLE", "PAY HERE",
                                            "TOTAL SALE", "PRICE/L", "EUR", "LITROS", "IMPORTE", "PRECIO"};
const std::vector<std::string> meterWords = {"kWh", "SINGLE PHASE", "WATT-HOUR METER", "CLASS", "imp/kWh",
                                             "ENERGY METER", "STATIC METER", "TEST", "PULSE", "kvarh", "Made in",
                                             "PROPERTY OF", "ELECTRICITY"};
const std::vector<std::string> multimeterWords = {"AUTO", "HOLD", "DC", "AC", "V", "mA", "COM", "MAX", "RANGE",
                                                  "REL", "DIGITAL MULTIMETER", "FUSED", "OFF", "SELECT", "Hz"};
const std::vector<std::string> counterWords = {"MODE", "SET", "RESET", "START", "STOP", "TEMP", "FLOW", "PRESS",
                                               "TOTAL", "COUNT", "WEIGHT", "kg", "ZERO", "TARE", "ON", "OFF"};

// Digits are drawn one by one as text, so leading zeros occur and any length works without
// overflow.
std::string numberText(RandomSource& random, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + random.integer(0, 9));
    return text;
}

std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// Numbers that devices print and that are no reading.
std::string printedNumber(DeviceKind device, RandomSource& random) {
    // Days stop at 28, so every month, February included, yields a valid date.
    const int year = random.integer(1995, 2025), month = random.integer(1, 12), day = random.integer(1, 28);
    switch (random.integer(0, 7)) {
        case 0: return random.pick(std::vector<std::string>{"S/N ", "SN ", "No. ", "SER. ", "ID "}) + numberText(random, random.integer(6, 10));
        case 1: return std::to_string(year) + "-" + twoDigits(month) + "-" + twoDigits(day);
        case 2: return twoDigits(month) + "/" + std::to_string(year);
        // The one-character string makes the first letter join as text; a result looks like TYPE
        // QX-304.
        case 3: return random.pick(std::vector<std::string>{"MODEL ", "TYPE ", "MOD. ", ""}) +
                       std::string(1, static_cast<char>('A' + random.integer(0, 25))) +
                       static_cast<char>('A' + random.integer(0, 25)) + "-" + numberText(random, random.integer(2, 4));
        // Ratings suit the device: energy meters and multimeters have their own lists, and pumps
        // and counters share the last one.
        case 4: return device == DeviceKind::energyMeter ? random.pick(std::vector<std::string>{"230V 50Hz", "5(60)A", "10(100)A", "1600 imp/kWh", "CL 1", "IP54", "3x230/400V"})
                     : device == DeviceKind::multimeter ? random.pick(std::vector<std::string>{"600V", "CAT III 600V", "10A MAX", "400mA", "1000V", "20A"})
                                                        : random.pick(std::vector<std::string>{"PUMP 4", "No 2", "230V", "0.5 %", "Qmax 40 L/min", "3"});
        case 5: return "MFD " + twoDigits(month) + "." + std::to_string(year);
        case 6: return numberText(random, random.integer(3, 12));
        default: return random.pick(std::vector<std::string>{"TEL ", "", "CALL "}) + numberText(random, 3) + "-" + numberText(random, 4);
    }
}

const std::vector<std::string>& wordsOf(DeviceKind device) {
    switch (device) {
        case DeviceKind::fuelPump: return pumpWords;
        case DeviceKind::energyMeter: return meterWords;
        case DeviceKind::multimeter: return multimeterWords;
        default: return counterWords;
    }
}

const std::string& printedFont(RandomSource& random) { return random.pick(fontFiles(FontKind::printed)); }

// Places a printed line on the panel; returns its ink's box on the panel, empty when there was no room.
cv::Rect placeText(cv::Mat& panel, std::vector<cv::Rect>& taken, const std::string& text, int height, double level,
                   const cv::Rect& near, RandomSource& random) {
    const PrintedText printed = printText(text, printedFont(random), height);
    if (printed.ink.empty()) return {};
    // Space is sought for the ink alone, not for the mask with its margins, so the text can sit
    // close to its neighbours.
    const cv::Rect spot = findRoom(printed.ink.size(), cv::Rect(0, 0, panel.cols, panel.rows), taken,
                                   std::max(2, height / 3), near, random);
    if (spot.empty()) return {};
    stamp(panel, printed.mask, spot.tl() - printed.ink.tl(), level);
    taken.push_back(spot);
    return spot;
}

// A barcode: bars of one to four modules, with its digits printed below; returns the digits' box.
cv::Rect placeBarcode(cv::Mat& panel, std::vector<cv::Rect>& taken, double digitPixels, const cv::Rect& near,
                      RandomSource& random) {
    // The module, the width of the thinnest bar, is the label's unit: the quiet margin, the gaps
    // and the digits' height follow from it.
    const int module = std::max(1, cvRound(digitPixels * random.uniform(0.02, 0.06)));
    const int modules = random.integer(60, 100);
    const int barHeight = std::max(8, cvRound(digitPixels * random.uniform(0.5, 1.3)));
    const int textHeight = std::max(cvRound(minTextPixels), cvRound(module * random.uniform(6.0, 9.0)));
    const PrintedText digits = printText(numberText(random, random.integer(8, 13)), printedFont(random), textHeight);
    if (digits.ink.empty()) return {};
    const int quiet = module * 6;
    // With a module of 2, 80 modules, bars 40 high and digits 100 by 14, the margin is 12 and the
    // label 184 by 84. The digits then start 12 + 40 + 4 = 56 below its top.
    const cv::Size label(std::max(modules * module, digits.ink.width) + 2 * quiet,
                         barHeight + digits.ink.height + 3 * module + 2 * quiet);
    const cv::Rect spot = findRoom(label, cv::Rect(0, 0, panel.cols, panel.rows), taken, module * 4, near, random);
    if (spot.empty()) return {};
    const double paper = random.uniform(190.0, 250.0), ink = random.uniform(0.0, 60.0);
    panel(spot).setTo(paper);
    int x = spot.x + quiet;
    for (int m = 0; m < modules;) {
        const int bar = random.integer(1, 4), space = random.integer(1, 4);
        // The last bar is cut at the final module: at m = 78 of 80 a bar of 4 is drawn 2 wide, so
        // the bars never run into the right margin.
        cv::rectangle(panel, cv::Rect(x, spot.y + quiet, std::min(bar, modules - m) * module, barHeight), cv::Scalar(ink),
                      cv::FILLED);
        x += (bar + space) * module;
        m += bar + space;
    }
    const cv::Point at(spot.x + (spot.width - digits.ink.width) / 2, spot.y + quiet + barHeight + 2 * module);
    stamp(panel, digits.mask, at - digits.ink.tl(), ink);
    taken.push_back(spot);
    // The whole label was marked as occupied, but only the digits are returned, since they alone
    // are a number.
    return cv::Rect(at, digits.ink.size());
}

// A price sticker: a light label with a word and a price in large print; returns the price's box.
cv::Rect placeSticker(cv::Mat& panel, std::vector<cv::Rect>& taken, double digitPixels, const cv::Rect& near,
                      RandomSource& random) {
    const int height = std::max(cvRound(minTextPixels), cvRound(digitPixels * random.uniform(0.3, 0.9)));
    const std::string price = (random.chance(0.4) ? "$" : "") + numberText(random, 1) + "." + numberText(random, random.integer(2, 3));
    const PrintedText text = printText(price, printedFont(random), height);
    const PrintedText word = printText(random.pick(pumpWords), printedFont(random), std::max(cvRound(minTextPixels), height / 3));
    // Both texts are needed to size the label, so a blank one drops the sticker before anything is
    // painted.
    if (text.ink.empty() || word.ink.empty()) return {};
    const int pad = std::max(2, height / 4);
    // Three pads in height: above the word, between word and price, and below the price. The
    // price's position further down counts on the first two.
    const cv::Size size(std::max(text.ink.width, word.ink.width) + 2 * pad, text.ink.height + word.ink.height + 3 * pad);
    const cv::Rect spot = findRoom(size, cv::Rect(0, 0, panel.cols, panel.rows), taken, pad, near, random);
    if (spot.empty()) return {};
    const double paper = random.uniform(150.0, 250.0);
    const double ink = contrastingLevel(paper, 90.0, random);
    panel(spot).setTo(paper);
    stamp(panel, word.mask, cv::Point(spot.x + pad, spot.y + pad) - word.ink.tl(), ink);
    const cv::Point at(spot.x + pad, spot.y + 2 * pad + word.ink.height);
    stamp(panel, text.mask, at - text.ink.tl(), ink);
    taken.push_back(spot);
    return cv::Rect(at, text.ink.size());
}

}  // namespace

// Renders text into a fresh 8-bit mask and returns it with the box around its ink, in mask
// coordinates. The mask allows a full height per character plus two for margins: OPEN at height 20
// gets 120 by 40 pixels. The ink box stays empty if no character leaves a mark, so callers test it
// before placing the text.
PrintedText printText(const std::string& text, const std::string& font, int height) {
    PrintedText printed;
    printed.mask = cv::Mat::zeros(height * 2, height * (static_cast<int>(text.size()) + 2), CV_8U);
    const std::vector<DrawnChar> drawn =
        drawFontText(printed.mask, font, text, cv::Point(height / 2, cvRound(height * 1.4)), height, 1);
    for (const DrawnChar& c : drawn) {
        // Characters without ink, such as a space, add nothing to the box.
        if (!c.ink.empty()) printed.ink = printed.ink.empty() ? c.ink : printed.ink | c.ink;
    }
    return printed;
}

// Blends the canvas towards level by the mask's coverage, which keeps letter edges smooth: a pixel
// of 200 under a mask value of 128 with level 40 becomes about 120. The canvas must be
// single-channel 32-bit float, as it is combined with a weight of that type.
void stamp(cv::Mat& canvas, const cv::Mat& mask, cv::Point topLeft, double level) {
    const cv::Rect onCanvas = cv::Rect(topLeft, mask.size()) & cv::Rect(0, 0, canvas.cols, canvas.rows);
    if (onCanvas.empty()) return;
    cv::Mat weight;
    // Shifting the clipped box back by topLeft picks the part of the mask that lies on the canvas,
    // so text may hang over an edge.
    mask(onCanvas - topLeft).convertTo(weight, CV_32F, 1.0 / 255.0);
    // A view of the canvas, not a copy: adding to it changes the canvas itself.
    cv::Mat target = canvas(onCanvas);
    cv::Mat towards = cv::Scalar(level) - target;
    target += towards.mul(weight);
}

// Tries random positions and returns the first that lies inside area and keeps its distance from
// everything taken, or an empty box if the size cannot fit or all tries fail. It does not add the
// result to taken; the caller does that after drawing.
cv::Rect findRoom(cv::Size size, const cv::Rect& area, const std::vector<cv::Rect>& taken, int spacing,
                  const cv::Rect& near, RandomSource& random) {
    // Also keeps the random ranges below from having an upper end under their lower one.
    if (size.width > area.width || size.height > area.height) return {};
    for (int attempt = 0; attempt < placeTries; ++attempt) {
        cv::Point at(random.integer(area.x, area.br().x - size.width), random.integer(area.y, area.br().y - size.height));
        if (!near.empty() && random.chance(nearChance)) {
            // Just above, below, left or right of near.
            const int side = random.integer(0, 3), gap = spacing + random.integer(0, std::max(1, size.height));
            if (side == 0) at.y = near.y - gap - size.height;
            if (side == 1) at.y = near.br().y + gap;
            if (side == 2) at.x = near.x - gap - size.width;
            if (side == 3) at.x = near.br().x + gap;
            // Slides along the chosen side with the centre kept within near's extent: for near
            // from 100 to 300 and a width of 60, x runs from 70 to 270.
            if (side < 2) at.x = random.integer(near.x - size.width / 2, near.br().x - size.width / 2);
            if (side >= 2) at.y = random.integer(near.y - size.height / 2, near.br().y - size.height / 2);
        }
        const cv::Rect spot(at, size);
        // A position beside near can fall outside the area; that uses up one try.
        if ((spot & area) != spot) continue;
        // The spacing applies to occupied boxes only; the area's own edge may be touched.
        const cv::Rect padded(spot.x - spacing, spot.y - spacing, spot.width + 2 * spacing, spot.height + 2 * spacing);
        if (std::none_of(taken.begin(), taken.end(), [&](const cv::Rect& t) { return !(t & padded).empty(); })) return spot;
    }
    return {};
}

// Picks a grey at least contrast away from level, on a random side if both fit. Level 200 with
// contrast 80 gives 0 to 120, level 50 gives 130 to 255. If neither side has room, as with 128 and
// 150, the result is 255 and the difference is smaller than asked.
double contrastingLevel(double level, double contrast, RandomSource& random) {
    const bool darker = level - contrast >= 0.0 && (level + contrast > 255.0 || random.chance(0.5));
    return darker ? random.uniform(0.0, level - contrast) : random.uniform(std::min(255.0, level + contrast), 255.0);
}

// Markings are placed in the order words, numbers, barcode, sticker, so on a crowded panel the
// later ones are more likely to be dropped. The returned quads cover only numbers that were really
// drawn.
std::vector<RowQuad> printMarkings(cv::Mat& panel, std::vector<cv::Rect>& taken, DeviceKind device, double panelLevel,
                                   double digitPixels, const cv::Rect& near, RandomSource& random) {
    std::vector<RowQuad> numbers;
    // One ink for all loose print on the panel; the barcode and the sticker choose their own to
    // suit their paper.
    const double ink = contrastingLevel(panelLevel, random.uniform(50.0, 150.0), random);
    const auto height = [&](double lo, double hi) {
        // On small displays the lower limit takes over: digits of 20 pixels at 0.15 would give 3,
        // which becomes 7.
        return std::max(cvRound(minTextPixels), cvRound(digitPixels * random.uniform(lo, hi)));
    };
    for (int i = random.integer(1, 6); i > 0; --i) {
        placeText(panel, taken, random.pick(wordsOf(device)), height(0.15, 0.6), ink, near, random);
    }
    for (int i = random.integer(1, 5); i > 0; --i) {
        // Some printed numbers as large as a display's digits, so that size alone tells nothing.
        const int h = random.chance(0.2) ? height(0.6, 1.2) : height(0.12, 0.5);
        const cv::Rect box = placeText(panel, taken, printedNumber(device, random), h, ink, near, random);
        if (!box.empty()) numbers.push_back(quadOf(box));
    }
    if (random.chance(barcodeChance)) {
        const cv::Rect box = placeBarcode(panel, taken, digitPixels, near, random);
        if (!box.empty()) numbers.push_back(quadOf(box));
    }
    // This comes to a chance of 0.6 for fuel pumps and 0.2 for other devices.
    if (random.chance(device == DeviceKind::fuelPump ? stickerChance * 1.5 : stickerChance * 0.5)) {
        const cv::Rect box = placeSticker(panel, taken, digitPixels, near, random);
        if (!box.empty()) numbers.push_back(quadOf(box));
    }
    return numbers;
}

}  // namespace readout::train
