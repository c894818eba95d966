/*
 * Makes a picture of a numeric display from a seed, with a box and symbol for each labelled
 * character. The number is first drawn as ink masks on a sheet of its own, which is blended onto a
 * grey canvas over surroundings, panel and window; uneven light, tilt, cropping and a scaled
 * photograph follow. Four corner points per symbol go through the same shift, turn, crop and
 * scaling as the ink, so the boxes fit the final picture. All choices come from one RandomSource,
 * so adding, removing or reordering a draw changes the scene that a seed gives.
 */
#include "render_scene.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "degrade.h"
#include "random_source.h"
#include "render_segments.h"
#include "render_text.h"

namespace readout::train {

namespace {

constexpr int maxDigits = 8;
constexpr double pointChance = 0.55;
constexpr double leadingZeroChance = 0.25;
constexpr double unitChance = 0.35;
constexpr double ghostChance = 0.55;
constexpr double dimChance = 0.35;
// Limit on the longer side of the final image. It takes precedence over the digit heights below,
// so the digits of a large scene can end up smaller than minDigitPixels.
constexpr int maxSceneSide = 900;
constexpr double cleanSeverity = 0.3;   // of the light, blur, noise and JPEG of ordinary scenes
constexpr double cleanContrast = 90.0;  // grey levels between digits and window at least
constexpr double minDigitPixels = 12.0;  // digit heights in the final image
constexpr double cleanMinDigitPixels = 24.0;
constexpr double maxDigitPixels = 70.0;  // final pixels; larger scenes are scaled down

const std::vector<std::string> unitsAfter = {"kWh", "LITRES", "L", "V", "mA", "kg", "PSI", "Hz", "GAL",
                                             "km/h", "%"};
const std::vector<std::string> panelLabels = {"TOTAL", "SALE", "PRICE", "LITRES", "kWh", "VOLUME", "AMOUNT",
                                              "METER", "DC V", "AUTO", "HOLD", "GALLONS", "PUMP", "UNIT PRICE",
                                              "ENERGY", "Class B", "TYPE", "READ"};
// I, O, S and l, which can pass for digits, are not among them: clutter gets no boxes, so such a
// letter would be a look-alike without a label.
const std::string clutterLetters = "ABCDEFGHJKLMNPRTUVWXYZabcdefhkmnprstuwxyz";

enum class DigitStyle { drawnSegments, segmentFont, printedFont };

// What is drawn once per scene and holds for all its digits. font stays empty for drawnSegments,
// while segments is filled for every style, because drawNumber takes the size of the point from
// its thickness.
struct Look {
    DigitStyle style;
    std::string font;
    FontKind fontKind = FontKind::printed;
    SegmentStyle segments;
    double digitHeight = 48.0;  // canvas pixels
    double spacing = 8.0;
    double window = 200.0, ink = 40.0, ghost = 190.0;  // grey levels
    bool ghosts = false;
};

// corners and symbols run in parallel, with four corners for each symbol. The number's characters
// come first and the unit's after them, an order renderScene relies on to crop around the number
// alone.
struct Drawing {
    cv::Mat lit, ghost;  // 8-bit masks of the display's ink
    std::vector<std::vector<cv::Point2f>> corners;
    std::vector<char> symbols;
};

void addChar(Drawing& d, const std::vector<cv::Point2f>& corners, char symbol) {
    d.corners.push_back(corners);
    d.symbols.push_back(symbol);
}

// Clockwise from the top left. Code that flattens these lists counts on exactly four points per
// character.
std::vector<cv::Point2f> cornersOf(const cv::Rect& r) {
    return {cv::Point2f(r.x, r.y), cv::Point2f(r.x + r.width, r.y), cv::Point2f(r.x + r.width, r.y + r.height),
            cv::Point2f(r.x, r.y + r.height)};
}

std::string randomNumber(RandomSource& random) {
    // Repeated entries are weights: 3 to 6 digits come up 12 times in 17, a single digit once.
    static const std::vector<int> lengths = {1, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 8};
    const int count = std::min(random.pick(lengths), maxDigits);
    std::string digits;
    for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + random.integer(0, 9));
    if (count > 1 && random.chance(leadingZeroChance)) {
        // At least the last digit stays as drawn: 4271 can become 0271, 0071 or 0001.
        const int zeros = random.integer(1, count - 1);
        for (int i = 0; i < zeros; ++i) digits[i] = '0';
    }
    // Positions 1 to count - 1 leave a digit on both sides of the point: 0071 can become 0.071,
    // 00.71 or 007.1.
    if (count > 1 && random.chance(pointChance)) digits.insert(random.integer(1, count - 1), ".");
    return digits;
}

Look randomLook(RandomSource& random) {
    Look look;
    const double kind = random.uniform(0.0, 1.0);
    look.style = kind < 0.5 ? DigitStyle::drawnSegments : kind < 0.7 ? DigitStyle::segmentFont : DigitStyle::printedFont;
    look.digitHeight = random.uniform(36.0, 72.0);
    const double h = look.digitHeight;
    if (look.style == DigitStyle::segmentFont) {
        look.fontKind = random.chance(0.7) ? FontKind::sevenSegment : FontKind::fourteenSegment;
        look.font = random.pick(fontFiles(look.fontKind));
    } else if (look.style == DigitStyle::printedFont) {
        look.font = random.pick(fontFiles(FontKind::printed));
    }
    SegmentStyle& s = look.segments;
    // Widths, strokes and gaps are fractions of the digit height, so a style keeps its proportions
    // at every size.
    s.height = h;
    s.width = h * random.uniform(0.42, 0.62);
    s.thickness = h * random.uniform(0.07, 0.18);
    s.gap = random.chance(0.45) ? s.thickness * random.uniform(0.05, 0.3) : 0.0;
    s.slant = random.chance(0.5) ? random.uniform(0.03, 0.14) : 0.0;
    s.bevelled = random.chance(0.7);
    s.sixHasTop = random.chance(0.8);
    s.sevenHasSide = random.chance(0.25);
    s.nineHasBottom = random.chance(0.8);
    // Printed digits touch now and then; most labels keep them apart.
    const double printedSpacing = random.chance(0.85) ? random.uniform(0.04, 0.2) : random.uniform(-0.02, 0.04);
    look.spacing = h * (look.style == DigitStyle::printedFont ? printedSpacing : random.uniform(0.1, 0.4));

    const bool darkOnLight = random.chance(0.6);
    const double contrast = random.chance(dimChance) ? random.uniform(22.0, 70.0) : random.uniform(70.0, 230.0);
    if (darkOnLight) {
        // The lowest window level rises with the contrast, which leaves the ink room below it. A
        // contrast of 200 gives a window of 170 to 250 and ink of 0 to 50; at 170 the ink stops at
        // 0 and the contrast is 170 instead.
        look.window = random.uniform(std::min(110.0 + contrast * 0.3, 240.0), 250.0);
        look.ink = std::max(0.0, look.window - contrast);
    } else {
        // The mirror case: a contrast of 200 gives a window of 0 to 40 and ink of 200 to 240.
        look.window = random.uniform(0.0, std::max(5.0, 120.0 - contrast * 0.4));
        look.ink = std::min(255.0, look.window + contrast);
    }
    look.ghosts = look.style != DigitStyle::printedFont && random.chance(ghostChance);
    // Unlit segments lie 5 to 25 % of the way from window to ink: with a window of 200 and ink of
    // 40, between 192 and 160.
    look.ghost = look.window + (look.ink - look.window) * random.uniform(0.05, 0.25);
    return look;
}

// A display's decimal point: a small square, round or flat dot sitting on the baseline.
std::vector<cv::Point2f> drawPoint(cv::Mat& lit, cv::Point2f bottomLeft, double size, int shape) {
    const cv::Point2f tl(bottomLeft.x, static_cast<float>(bottomLeft.y - size));
    // Shape 0 is a square, 1 a round dot and 2 a dot 1.4 times as wide as high. No side goes below
    // 2 pixels, so a tiny point still leaves ink and a box.
    const cv::Rect box(cvRound(tl.x), cvRound(tl.y), std::max(2, cvRound(size * (shape == 2 ? 1.4 : 1.0))),
                       std::max(2, cvRound(size)));
    if (shape == 1) {
        cv::ellipse(lit, (box.tl() + box.br()) / 2, box.size() / 2, 0, 0, 360, cv::Scalar(255), cv::FILLED,
                    cv::LINE_AA);
    } else {
        cv::rectangle(lit, box, cv::Scalar(255), cv::FILLED, cv::LINE_AA);
    }
    return cornersOf(box);
}

// Draws the number with its first cell at origin (top-left of the digit cells); returns the x after the last cell.
double drawNumber(Drawing& d, const std::string& number, const Look& look, cv::Point2f origin,
                  RandomSource& random) {
    const double h = look.digitHeight;
    const int pointShape = random.integer(0, 2);
    const double pointSize = std::max(2.0, look.segments.thickness * random.uniform(0.8, 1.3));
    // Chooses between a point set into the space between two digits and one that begins after that
    // space, as a narrow cell of its own.
    const bool pointInGap = random.chance(0.75);
    // Most displays leave the point room of its own; some let it touch the next digit.
    const double pointRoom = random.chance(0.85) ? pointSize + random.uniform(0.12, 0.25) * h : 0.0;
    double x = origin.x;
    const int fontHeight = cvRound(h * (look.style == DigitStyle::printedFont ? random.uniform(1.3, 1.45) : 1.0));
    // Font characters are placed at a point one digit height below the origin, level with the foot
    // of drawn digits and their points.
    const cv::Point baselineShift(0, cvRound(h));
    for (char c : number) {
        if (c == '.') {
            if (look.style == DigitStyle::printedFont) {
                const DrawnChar drawn = drawFontChar(d.lit, look.font, '.', cv::Point(cvRound(x), cvRound(origin.y)) + baselineShift, fontHeight);
                if (!drawn.ink.empty()) addChar(d, cornersOf(drawn.ink), '.');
                x += drawn.advance + look.spacing;
                continue;
            }
            // x already stands one spacing past the previous digit, so this steps back to that
            // digit's edge. With a spacing of 8, a point of 6 and a pointRoom of 14, the gap
            // widens to 14, the point starts 2.8 to 5.2 pixels into it, and the next digit follows
            // at its end.
            const double gapStart = x - look.spacing;
            const double gap = std::max(look.spacing, pointRoom);
            const double px = pointInGap ? gapStart + std::max(0.0, (gap - pointSize) * random.uniform(0.35, 0.65))
                                         : x + look.spacing * 0.3;
            addChar(d, drawPoint(d.lit, cv::Point2f(static_cast<float>(px), origin.y + static_cast<float>(h)), pointSize, pointShape), '.');
            // Outside the gap the point takes 1.4 times its size, the width of the flat shape, so
            // that the next digit clears every shape.
            x = pointInGap ? gapStart + gap : px + pointSize * 1.4 + look.spacing;
            continue;
        }
        const int digit = c - '0';
        if (look.style == DigitStyle::drawnSegments) {
            addChar(d, drawSegmentDigit(d.lit, d.ghost, digit, cv::Point2f(static_cast<float>(x), origin.y), look.segments), c);
            x += look.segments.width + look.spacing;
            continue;
        }
        const cv::Point at = cv::Point(cvRound(x), cvRound(origin.y)) + baselineShift;
        // An 8 lights every segment of a seven-segment cell, and '~' takes its place for
        // fourteen-segment fonts. The ghost also lies beneath the lit segments, which are painted
        // over it later.
        if (look.ghosts) {
            drawFontChar(d.ghost, look.font, look.fontKind == FontKind::fourteenSegment ? '~' : '8', at, fontHeight);
        }
        const DrawnChar drawn = drawFontChar(d.lit, look.font, c, at, fontHeight);
        // A character that left no ink gets no label, but its advance still counts, so the
        // following ones keep their places.
        if (!drawn.ink.empty()) addChar(d, cornersOf(drawn.ink), c);
        x += drawn.advance + look.spacing;
    }
    // Takes back the spacing added after the last character, so that the unit is placed from the
    // digit's own end.
    return x - look.spacing;
}

// Paints level into the canvas where the mask covers it, in proportion to the mask.
void blend(cv::Mat& canvas, const cv::Mat& mask, double level) {
    // Only the mask's inked area is visited; an empty mask gives an empty rectangle and leaves the
    // canvas as it is.
    const cv::Rect area = cv::boundingRect(mask);
    const float target = static_cast<float>(level);
    for (int y = area.y; y < area.y + area.height; ++y) {
        float* c = canvas.ptr<float>(y);
        const uchar* m = mask.ptr<uchar>(y);
        // Soft mask edges mix the two levels: a mask value of 128 takes a canvas of 200 about
        // halfway to a level of 40, to roughly 120.
        for (int x = area.x; x < area.x + area.width; ++x) c[x] += (target - c[x]) * (m[x] * (1.0f / 255.0f));
    }
}

// Shapes, bars and letters of random grey levels: the things around a display.
void drawClutter(cv::Mat& canvas, const cv::Rect& keepClear, RandomSource& random, double scale) {
    const int count = random.integer(3, 25);
    // One mask serves all the shapes in turn, so it has to be blank again before each new one.
    cv::Mat mask = cv::Mat::zeros(canvas.size(), CV_8U);
    for (int i = 0; i < count; ++i) {
        const cv::Point p(random.integer(0, canvas.cols - 1), random.integer(0, canvas.rows - 1));
        const int size = std::max(4, cvRound(random.uniform(0.05, 0.6) * scale));
        const int shape = random.integer(0, 4);
        const int thickness = random.chance(0.5) ? cv::FILLED : random.integer(1, std::max(1, size / 6));
        if (shape == 0) {
            cv::rectangle(mask, cv::Rect(p, cv::Size(size, random.integer(4, size * 2))), cv::Scalar(255), thickness);
        } else if (shape == 1) {
            cv::circle(mask, p, size / 2, cv::Scalar(255), thickness, cv::LINE_AA);
        } else if (shape == 2) {
            cv::line(mask, p, p + cv::Point(random.integer(-size * 3, size * 3), random.integer(-size, size)),
                     cv::Scalar(255), random.integer(1, std::max(1, size / 5)), cv::LINE_AA);
        } else if (shape == 3) {
            std::string word;
            for (int k = random.integer(1, 6); k > 0; --k) word += clutterLetters[random.integer(0, static_cast<int>(clutterLetters.size()) - 1)];
            drawFontText(mask, random.pick(fontFiles(FontKind::printed)), word, p, std::max(8, size / 2), 1);
        } else {
            cv::ellipse(mask, p, cv::Size(size, std::max(2, size / 3)), random.uniform(0, 180), 0, 360, cv::Scalar(255), thickness, cv::LINE_AA);
        }
        // A shape reaching into the kept area loses just that part. The rectangle is cut to the
        // canvas first, because a submatrix may not reach outside its matrix.
        mask(keepClear & cv::Rect(0, 0, canvas.cols, canvas.rows)).setTo(0);
        blend(canvas, mask, random.uniform(0.0, 255.0));
        // Wipes the shape just painted; left in place, it would be painted again at the next
        // shape's grey level.
        mask(cv::boundingRect(mask)).setTo(0);
    }
}

// Reads the points in fours, so symbol 2 has points 8 to 11, and puts an upright box around them
// after scaling. A character partly outside the image keeps the visible part of its box, and one
// wholly outside is dropped.
std::vector<SceneChar> boxesOf(const std::vector<cv::Point2f>& points, const std::vector<char>& symbols,
                               double factor, cv::Size imageSize) {
    std::vector<SceneChar> chars;
    const cv::Rect image(0, 0, imageSize.width, imageSize.height);
    for (size_t i = 0; i < symbols.size(); ++i) {
        std::vector<cv::Point2f> corners;
        for (int k = 0; k < 4; ++k) corners.push_back(points[i * 4 + k] * factor);
        const cv::Rect box = cv::boundingRect(corners) & image;
        if (!box.empty()) chars.push_back({box, symbols[i]});
    }
    return chars;
}

const char* styleName(DigitStyle style) {
    switch (style) {
        case DigitStyle::drawnSegments: return "segments";
        case DigitStyle::segmentFont: return "segmentfont";
        default: return "printed";
    }
}

// Framing::any does not reach this from renderScene, which has replaced it with a definite framing
// by then.
const char* framingName(Framing framing) {
    switch (framing) {
        case Framing::tight: return "tight";
        case Framing::panel: return "panel";
        default: return "scene";
    }
}

Framing pickFraming(RandomSource& random) {
    const double f = random.uniform(0.0, 1.0);
    return f < 0.4 ? Framing::tight : f < 0.7 ? Framing::panel : Framing::wholeScene;
}

// Adds either a '$' before the number or a unit after it, never both. The ink goes into the
// number's own mask, so it gets the same grey level and lies in the same window.
void drawUnit(Drawing& d, const Look& look, cv::Point2f origin, double end, RandomSource& random) {
    const double h = look.digitHeight;
    const std::string& font = random.pick(fontFiles(FontKind::printed));
    if (random.chance(0.25)) {
        const int height = cvRound(h * random.uniform(0.7, 1.1));
        const cv::Point at(cvRound(origin.x - h * random.uniform(0.8, 1.2)), cvRound(origin.y + h));
        const DrawnChar drawn = drawFontChar(d.lit, font, '$', at, height);
        if (!drawn.ink.empty()) addChar(d, cornersOf(drawn.ink), '$');
        return;
    }
    const std::string unit = random.pick(unitsAfter);
    const int height = cvRound(h * random.uniform(0.35, 0.7));
    // Mostly on the digits' own baseline, otherwise raised so that the unit stands near their top.
    const int baseline = cvRound(random.chance(0.7) ? origin.y + h : origin.y + height * 0.8);
    const cv::Point at(cvRound(end + h * random.uniform(0.2, 0.6)), baseline);
    const std::vector<DrawnChar> drawn = drawFontText(d.lit, font, unit, at, height, 1);
    // Takes drawn[i] to be the character unit[i], so the two have to stay in step even where a
    // character leaves no ink.
    for (size_t i = 0; i < drawn.size(); ++i) {
        if (!drawn[i].ink.empty()) addChar(d, cornersOf(drawn[i].ink), unit[i]);
    }
}

// Writes one to three attempted labels on the panel above or below the window. The points are
// canvas coordinates already, so unlike those of the Drawing they must not be shifted later.
void drawPanelLabels(cv::Mat& canvas, std::vector<cv::Point2f>& points, std::vector<char>& symbols,
                     const cv::Rect& window, const cv::Rect& panel, double h, double level,
                     RandomSource& random) {
    cv::Mat mask = cv::Mat::zeros(canvas.size(), CV_8U);
    const std::string& font = random.pick(fontFiles(FontKind::printed));
    for (int i = random.integer(1, 3); i > 0; --i) {
        const std::string label = random.pick(panelLabels);
        const int height = std::max(8, cvRound(h * random.uniform(0.2, 0.5)));
        const bool above = random.chance(0.6);
        const int spaceAbove = window.y - panel.y, spaceBelow = panel.br().y - window.br().y;
        // Too little room skips the label rather than moving it, so a narrow panel may end up with
        // none: a label 20 high needs 32 free pixels.
        if ((above ? spaceAbove : spaceBelow) < height * 1.6) continue;
        const int x = random.integer(panel.x, std::max(panel.x, window.br().x - height * 2));
        // y is the baseline. With 50 pixels above the window and a height of 20 it lies 6 to 30
        // above the window, so the letters' tops stay within the panel; below the window the
        // label's height is added first.
        const int y = above ? window.y - random.integer(height / 3, std::max(height / 3, spaceAbove - height))
                            : window.br().y + height + random.integer(height / 3, std::max(height / 3, spaceBelow - height * 3 / 2));
        const std::vector<DrawnChar> drawn = drawFontText(mask, font, label, cv::Point(x, y), height, 1);
        for (size_t k = 0; k < drawn.size(); ++k) {
            // The space in "DC V" leaves no ink and so gets neither corners nor a symbol.
            if (drawn[k].ink.empty()) continue;
            for (const cv::Point2f& p : cornersOf(drawn[k].ink)) points.push_back(p);
            symbols.push_back(label[k]);
        }
    }
    blend(canvas, mask, level);
}

// Draws up to eight times for a level far enough from the given one, then falls back to a step
// towards the farther end of the scale: from 200 with a difference of 60 it gives 140. The
// fallback stays within 0 to 255 for differences up to 127.
double differentLevel(double from, double minDifference, RandomSource& random) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const double level = random.uniform(0.0, 255.0);
        if (std::abs(level - from) >= minDifference) return level;
    }
    return from > 127.5 ? from - minDifference : from + minDifference;
}

}  // namespace

// A clean scene has weaker disturbances, at least cleanContrast between ink and window, and larger
// digits. Number and look are drawn before clean has any effect, so a seed shows the same number
// in the same style either way.
Scene renderScene(uint64_t seed, Framing framing, bool clean) {
    RandomSource random(seed);
    const std::string number = randomNumber(random);
    Look look = randomLook(random);
    const double severity = clean ? cleanSeverity : 1.0;
    if (clean && std::abs(look.ink - look.window) < cleanContrast) {
        // Moves the ink and keeps the window, in the direction the look already has: a window of
        // 150 with ink of 110 gets ink of 60.
        look.ink = look.ink < look.window ? std::max(0.0, look.window - cleanContrast) : std::min(255.0, look.window + cleanContrast);
    }
    const double h = look.digitHeight;
    if (framing == Framing::any) framing = pickFraming(random);

    // The display's ink, on a sheet large enough for the number and its unit.
    Drawing d;
    // The digits stand between h and 2h on a sheet 3h high, and start 2.5h from its left edge.
    // That leaves room for a '$' before them and a unit behind them.
    d.lit = cv::Mat::zeros(cvRound(h * 3.0), cvRound((number.size() + 8) * h * 1.1), CV_8U);
    d.ghost = cv::Mat::zeros(d.lit.size(), CV_8U);
    const cv::Point2f origin(static_cast<float>(h * 2.5), static_cast<float>(h));
    const double end = drawNumber(d, number, look, origin, random);
    // Has to be taken before drawUnit adds its symbols, as the tight crop goes by the number
    // alone.
    const size_t numberChars = d.symbols.size();
    if (random.chance(unitChance)) drawUnit(d, look, origin, end, random);
    const cv::Rect inkBox = cv::boundingRect(d.lit) | cv::boundingRect(d.ghost);

    // Window, panel and surroundings, as rectangles of the canvas.
    const int windowMarginX = cvRound(h * random.uniform(0.15, 0.8));
    const int windowMarginY = cvRound(h * random.uniform(0.12, 0.6));
    cv::Rect window(inkBox.x - windowMarginX, inkBox.y - windowMarginY, inkBox.width + 2 * windowMarginX,
                    inkBox.height + 2 * windowMarginY);
    const bool hasPanel = framing != Framing::tight || random.chance(0.5);
    const int panelLeft = hasPanel ? cvRound(h * random.uniform(0.3, 2.5)) : 0;
    const int panelRight = hasPanel ? cvRound(h * random.uniform(0.3, 2.5)) : 0;
    const int panelTop = hasPanel ? cvRound(h * random.uniform(0.3, 2.2)) : 0;
    const int panelBottom = hasPanel ? cvRound(h * random.uniform(0.3, 2.2)) : 0;
    cv::Rect panel(window.x - panelLeft, window.y - panelTop, window.width + panelLeft + panelRight,
                   window.height + panelTop + panelBottom);
    const double around = framing == Framing::wholeScene ? random.uniform(0.3, 2.0) : 0.0;
    // A whole scene gets margins in proportion to the panel, so the display can be a small part of
    // the picture; the other framings get a fraction of the digit height.
    const int marginX = cvRound(framing == Framing::wholeScene ? panel.width * around : h * random.uniform(0.2, 1.0));
    const int marginY = cvRound(framing == Framing::wholeScene ? panel.height * around * random.uniform(0.8, 2.5) : h * random.uniform(0.2, 1.0));
    // Brings the panel to the margin, give or take half of it: with a marginX of 40 its left edge
    // lands between 20 and 60, and the canvas, 80 wider than the panel, still holds it whole.
    const cv::Point shift(marginX - panel.x + random.integer(-marginX / 2, marginX / 2),
                          marginY - panel.y + random.integer(-marginY / 2, marginY / 2));
    const cv::Size canvasSize(panel.width + 2 * marginX, panel.height + 2 * marginY);
    window += shift;
    panel += shift;

    const double background = random.uniform(0.0, 255.0);
    cv::Mat canvas(canvasSize, CV_32F, cv::Scalar(background));
    if (framing != Framing::tight) drawClutter(canvas, panel, random, std::max(panel.width, panel.height) * 0.5);

    // The panel labels go in first and the display's characters after them; the tight crop counts
    // back from the end to find the number.
    std::vector<cv::Point2f> points;
    std::vector<char> symbols;
    if (hasPanel) {
        const double panelLevel = differentLevel(look.window, 25.0, random);
        cv::rectangle(canvas, panel, cv::Scalar(panelLevel), cv::FILLED);
        if (random.chance(0.5)) {
            cv::rectangle(canvas, panel, cv::Scalar(differentLevel(panelLevel, 40.0, random)),
                          std::max(1, cvRound(h * random.uniform(0.03, 0.2))));
        }
        drawPanelLabels(canvas, points, symbols, window, panel, h, differentLevel(panelLevel, 60.0, random), random);
    }
    cv::rectangle(canvas, window, cv::Scalar(look.window), cv::FILLED);
    if (random.chance(0.4)) {
        const double bezel = differentLevel(look.window, 30.0, random);
        cv::rectangle(canvas, window, cv::Scalar(bezel), std::max(1, cvRound(h * random.uniform(0.03, 0.15))));
    }

    // The sheet can reach past the canvas, so only the overlap is used, and subtracting shift
    // turns it back into sheet coordinates. No ink is lost, since the window around it lies within
    // the canvas. area is a view, so blending into it paints the canvas.
    const cv::Rect sheetOnCanvas = cv::Rect(shift, d.lit.size()) & cv::Rect(cv::Point(), canvasSize);
    cv::Mat area = canvas(sheetOnCanvas);
    // The ghosts go first so that lit segments cover them.
    if (look.ghosts) blend(area, d.ghost(sheetOnCanvas - shift), look.ghost);
    blend(area, d.lit(sheetOnCanvas - shift), look.ink);
    for (size_t i = 0; i < d.symbols.size(); ++i) {
        for (const cv::Point2f& p : d.corners[i]) points.push_back(p + cv::Point2f(shift));
        symbols.push_back(d.symbols[i]);
    }

    lightUnevenly(canvas, random, severity);
    // The corners are passed along with the canvas so that the labels follow the turned picture.
    tiltAndTurn(canvas, points, random, random.chance(0.6) ? 4.0 : 1.0, random.chance(0.5) ? 0.03 : 0.01);

    if (framing == Framing::tight) {
        // A crop around the number, sometimes cutting into the window.
        std::vector<cv::Point2f> numberPoints;
        const size_t first = symbols.size() - d.symbols.size();
        // With 9 label letters, 4 number characters and 1 unit letter, first is 9 and the number
        // has points 36 to 51.
        for (size_t i = first * 4; i < (first + numberChars) * 4; ++i) numberPoints.push_back(points[i]);
        cv::Rect crop = cv::boundingRect(numberPoints);
        const int mx = cvRound(h * random.uniform(0.1, 1.2)), my = cvRound(h * random.uniform(0.08, 0.8));
        crop = cv::Rect(crop.x - mx, crop.y - my, crop.width + 2 * mx, crop.height + 2 * my) &
               cv::Rect(cv::Point(), canvas.size());
        canvas = canvas(crop).clone();
        // The corners move with the crop. Those of a unit or label now outside it fall beyond the
        // image, where boxesOf clips or drops them.
        for (cv::Point2f& p : points) p -= cv::Point2f(crop.tl());
    }

    // Uniform in the logarithm, so small digits are as frequent as large ones in proportion:
    // heights of 12 to 24 come up as often as 24 to 48.
    const double digitPixels = std::exp(random.uniform(std::log(clean ? cleanMinDigitPixels : minDigitPixels), std::log(maxDigitPixels)));
    // Digits of 48 wanted at 24 give a factor of 0.5, but a canvas 2400 wide allows only 0.375,
    // and they end up 18 high.
    const double factor = std::min(digitPixels / h, maxSceneSide / static_cast<double>(std::max(canvas.cols, canvas.rows)));
    Scene scene;
    scene.image = photograph(canvas, factor, random, severity);
    scene.chars = boxesOf(points, symbols, factor, scene.image.size());
    // The number alone, with its leading zeros and point; a '$', unit or panel label appears in
    // chars but not here.
    scene.reading = number;
    scene.kind = std::string(styleName(look.style)) + (look.ink < look.window ? "-dark" : "-light") + "-" +
                 framingName(framing);
    return scene;
}

}  // namespace readout::train
