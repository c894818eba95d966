#include "render_row.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <opencv2/imgproc.hpp>

#include "degrade.h"
#include "number_ink.h"
#include "random_source.h"
#include "row_frame.h"
#include "row_glass.h"
#include "row_ground.h"
#include "row_labels.h"
#include "row_look.h"
#include "row_paint.h"
#include "row_reflection.h"
#include "row_scale.h"
#include "row_shades.h"
#include "row_text.h"

namespace readout::train {

namespace {

constexpr double emptyChance = 0.04;     // rows that show no number: blank cells, labels
constexpr double wordsOnlyChance = 0.03; // rows of words alone, as a finder cuts a display's legend
constexpr double unlitCellsChance = 0.35;  // of the looks with ghosts: unlit cells before the number
constexpr double meterChance = 0.25;     // energy meter readings: faint leading zeros, small last digits
constexpr double cutLastDigitChance = 0.4;  // of the meter rows: a tight crop that cuts into the last digit
constexpr double roomAround = 1.6;       // digit heights of sheet around the number
constexpr double canvasPad = 0.3;        // digit heights around the crop that tilting may bring in
constexpr double labelsInCropChance = 0.5;
constexpr double minRowHeight = 12.0, maxRowHeight = 80.0;
constexpr double maxRowWidth = 1000.0;
constexpr double minDigitWidth = 5.0;  // final pixels
constexpr double minRowWidth = 8.0;
constexpr double maxMiddleGrey = 235.0;
constexpr double faintContrast = 50.0;  // grey levels between digits and window
constexpr double roomReflectionChance = 0.15;  // of the rows not already faint
// Of the drawn segments: outlined ones with a lighter core, and slants steeper than most, as energy meters'
// LCDs show (italic digits seen from the side).
constexpr double outlinedChance = 0.2;
constexpr double steepSlantChance = 0.15;
constexpr double minSteepSlantDegrees = 12.0, maxSteepSlantDegrees = 22.0;

std::vector<cv::Point2f> cornersOf(const cv::Rect& r) {
    return {cv::Point2f(r.x, r.y), cv::Point2f(r.br().x, r.y), cv::Point2f(r.br().x, r.br().y),
            cv::Point2f(r.x, r.br().y)};
}

// A margin in digit heights: mostly snug, sometimes generous.
double randomMargin(RandomSource& random) {
    return random.chance(0.7) ? random.uniform(0.05, 0.3) : random.uniform(0.3, 0.6);
}

// A row with no number: blank cells. Their ghosts are not shown: a row of nothing but unlit cells, standardised by
// its own contrast, looks like a row of lit 8s, and would teach the recogniser to drop 8s; unlit cells are learnt
// beside lit ones instead.
void blankOut(NumberInk& ink) {
    ink.ghost.setTo(0);
    ink.lit.setTo(0);
    ink.dim.setTo(0);
    ink.chars.clear();
    ink.decimals = cv::Rect();
}

// A camera exposes for what it looks at: a row whose middle grey came out blown is exposed down (glare may still
// burn out a part of it).
void exposeForTheDisplay(cv::Mat& row, RandomSource& random) {
    std::vector<float> levels(row.begin<float>(), row.end<float>());
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    const double middle = levels[levels.size() / 2];
    if (middle > maxMiddleGrey) row *= random.uniform(0.85, 1.0) * maxMiddleGrey / middle;
}

bool slanted(const RowLook& look) {
    if (look.glyphs == RowGlyphs::drawnSegments) return look.segments.slant > 0.0;
    return look.font.find("Italic") != std::string::npos || look.font.find("Oblique") != std::string::npos;
}

// What the number itself shows beyond its digits, for the row's description.
std::string numberFeatures(const std::string& text, const RowLook& look, const NumberInk& ink) {
    std::string features;
    if (slanted(look)) features += "-slanted";
    if (look.decimalScale < 1.0 && text.find('.') != std::string::npos) features += "-smalldecimals";
    if (look.pointHidden) features += "-hiddenpoint";
    else if (look.pointInk < 1.0 && text.find('.') != std::string::npos) features += "-faintpoint";
    for (const InkChar& c : ink.chars) {
        if (c.symbol == ':') {
            features += "-colon";
            break;
        }
    }
    if (cv::countNonZero(ink.dim) > 0) features += "-dimzeros";
    return features;
}

// Drawn segments now and then outlined or steeply slanted; thin gapped segments are too thin to outline.
void drawLikeSomeMeters(RowLook& look, RandomSource& random, std::string& kind) {
    if (look.glyphs != RowGlyphs::drawnSegments) return;
    if (!gappedSegments(look) && random.chance(outlinedChance)) {
        look.segments.hollow = random.uniform(0.35, 0.7);
        look.segments.coreInk = random.uniform(0.0, 0.6);
        kind += "-outlined";
    }
    if (random.chance(steepSlantChance)) {
        look.segments.slant = std::tan(random.uniform(minSteepSlantDegrees, maxSteepSlantDegrees) * CV_PI / 180.0);
        kind += "-steep";
    }
}

// The crop around the number (and, when asked, the labels beside it) with a margin on every side.
cv::Rect rowCrop(const NumberInk& ink, const cv::Mat& labels, bool withLabels, double h, RandomSource& random) {
    const cv::Rect sheet(0, 0, labels.cols, labels.rows);
    cv::Rect content = ink.box;
    if (withLabels) {
        const cv::Rect row = cv::Rect(0, ink.box.y - cvRound(h * 0.4), labels.cols, ink.box.height + cvRound(h * 0.8)) & sheet;
        const cv::Rect near = cv::boundingRect(labels(row));
        if (!near.empty()) content |= near + row.tl();
    }
    const int left = cvRound(h * randomMargin(random)), right = cvRound(h * randomMargin(random));
    const int top = cvRound(h * randomMargin(random)), bottom = cvRound(h * randomMargin(random));
    return cv::Rect(content.x - left, content.y - top, content.width + left + right, content.height + top + bottom) &
           sheet;
}

// The horizontal extent of a drawn character's ink.
std::pair<float, float> extentOf(const InkChar& c) {
    float left = c.corners[0].x, right = c.corners[0].x;
    for (const cv::Point2f& p : c.corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
    }
    return {left, right};
}

// Meter readings are often cropped right at their end: the last digit, in its own box, cut by up to a third of its
// width; what stays is still the reading. (The first digit is never cut: a cut bar at the left edge would teach
// that a frame's edge there is a digit.) Says whether it cut.
bool cutIntoLastDigit(cv::Rect& crop, const NumberInk& ink, RandomSource& random) {
    if (ink.chars.empty() || !random.chance(cutLastDigitChance)) return false;
    const auto [left, right] = extentOf(ink.chars.back());
    const int edge = cvRound(right - (right - left) * random.uniform(0.0, 0.35));
    if (edge <= crop.x + 1 || edge >= crop.br().x) return false;
    crop.width = edge - crop.x;
    return true;
}

// The cut row (32-bit float, digits digitHeight pixels high) as a camera and the way to the reader leave it: light,
// the digits' final height and the row's aspect (thin gapped segments small and squashed more often), blur, noise
// and compression.
cv::Mat photographRow(cv::Mat& row, double digitHeight, double contrast, bool thinGapped, RandomSource& random,
                      std::string& kind) {
    const RowScale scale = randomRowScale(random, thinGapped);
    const double digitPixels = scale.digitPixels;
    // Faint or tiny rows get milder noise and blur, or nothing would be left to read.
    const bool tiny = digitPixels < (thinGapped ? 16.0 : 12.0);
    const double mildest = contrast <= maxFaintContrast ? 0.35 : contrast < faintContrast || tiny ? 0.6 : 1.1;
    const double severity = random.uniform(0.2, mildest);
    lightUnevenly(row, random, severity);
    exposeForTheDisplay(row, random);

    const double rowHeight = std::clamp(row.rows * digitPixels / digitHeight, minRowHeight, maxRowHeight);
    const double factor = rowHeight / row.rows;
    // Narrowed rows keep digits (and the row) a few pixels wide.
    const double narrowest = std::max(std::min(1.0, minDigitWidth / (digitPixels * 0.5)), minRowWidth / (row.cols * factor));
    const double aspect = std::clamp(scale.aspect, narrowest, std::max(narrowest, maxRowWidth / (row.cols * factor)));
    if (aspect > 1.4) kind += "-squashed";
    if (aspect < 0.8) kind += "-stretched";
    if (digitHeight * factor < 12.5) kind += "-lowres";
    cv::resize(row, row, cv::Size(std::max(1, cvRound(row.cols * aspect)), row.rows), 0, 0,
               aspect < 1.0 ? cv::INTER_AREA : cv::INTER_LINEAR);
    return photograph(row, factor, random, severity);
}

std::string polarityName(const RowShades& shades) { return shades.ink < shades.window ? "dark" : "light"; }

// The size of the row's points and the width of its strokes, in canvas pixels; a printed point is seldom smaller
// than a twelfth of the digit.
double pointSizeOf(const RowLook& look) {
    return look.glyphs == RowGlyphs::printedFont ? look.digitHeight * 0.08 : std::max(1.5, look.pointSize);
}

double strokeWidthOf(const RowLook& look) {
    return look.glyphs == RowGlyphs::drawnSegments ? look.segments.thickness : look.digitHeight * 0.1;
}

// Specks, scratches and reflections on the display's glass, which turn with it.
void markTheGlass(cv::Mat& canvas, const NumberInk& ink, const cv::Rect& region, const RowLook& look,
                  const RowShades& shades, RandomSource& random, std::string& kind) {
    const double contrast = std::abs(shades.ink - shades.window);
    const double baseline = ink.box.br().y - region.y;
    if (drawSpecks(canvas, baseline, pointSizeOf(look), contrast, look.digitHeight, random)) kind += "-specks";
    if (drawScratches(canvas, contrast, look.digitHeight, strokeWidthOf(look), random)) kind += "-scratches";
    if (reflectOnGlass(canvas, random)) kind += "-reflection";
    // Under the room's light a faint row would keep next to nothing of its contrast.
    if (contrast > maxFaintContrast && reflectTheRoom(canvas, random, roomReflectionChance)) kind += "-room";
}

}  // namespace

RowSample renderRow(uint64_t seed) {
    RandomSource random(seed);
    const bool wordsOnly = random.chance(wordsOnlyChance);
    const bool empty = wordsOnly || random.chance(emptyChance);
    const int meterSmallDigits = !empty && random.chance(meterChance) ? random.integer(1, 2) : 0;
    MeterText meter = empty                  ? MeterText{}
                      : meterSmallDigits > 0 ? randomMeterText(random, meterSmallDigits)
                                             : MeterText{randomRowText(random)};
    leadLikeReadings(meter.text, random);
    const std::string& text = meter.text;
    RowLook look = meterSmallDigits > 0 ? randomMeterLook(random, meterSmallDigits, PointInk::sometimesFaint)
                                       : randomRowLook(random, PointInk::sometimesFaint);
    look.pointHidden = !meter.pointShown;
    const RowShades shades = randomShades(random, look.glyphs == RowGlyphs::printedFont);
    const double h = look.digitHeight;
    std::string kind = glyphName(look) + "-" + polarityName(shades) + "-" + shades.display;
    if (meterSmallDigits > 0) kind += "-meter";
    drawLikeSomeMeters(look, random, kind);

    if (!empty && look.ghosts && random.chance(unlitCellsChance)) look.unlitCells = random.integer(1, 3);
    NumberInk ink = drawNumberInk(empty ? std::string(random.integer(2, 6), '8') : text, look, cvRound(h * roomAround));
    if (empty) {
        blankOut(ink);
        kind += "-empty";
    } else if (look.ghosts) {
        kind += look.ghostPoints ? "-ghosts-ghostpoints" : "-ghosts";
        if (look.unlitCells > 0) kind += "-unlitcells";
    }
    kind += numberFeatures(text, look, ink);
    cv::Mat labels = cv::Mat::zeros(ink.lit.size(), CV_8U);
    std::string labelled;
    const cv::Rect words = wordsOnly ? drawWordsInstead(labels, ink, look, random) : cv::Rect();
    if (!words.empty()) {
        ink.box = words;
        kind += "-words";
    } else {
        labelled = drawRowLabels(labels, ink, look, random);
    }
    if (!labelled.empty()) kind += "-" + labelled;

    cv::Rect crop = rowCrop(ink, labels, !labelled.empty() && random.chance(labelsInCropChance), h, random);
    if (meterSmallDigits > 0 && cutIntoLastDigit(crop, ink, random)) kind += "-cutlast";
    const int pad = cvRound(h * canvasPad);
    const cv::Rect region =
        cv::Rect(crop.x - pad, crop.y - pad, crop.width + 2 * pad, crop.height + 2 * pad) & cv::Rect(0, 0, labels.cols, labels.rows);

    PaintedExtras extras;
    cv::Mat canvas = paintDisplay(ink, labels, region, shades, h, random, extras);
    if (extras.decimalBox) kind += "-decimalbox";
    if (extras.partlyLit) kind += "-partlit";
    if (std::abs(shades.ink - shades.window) <= maxFaintContrast) {
        shadeGroundAcross(canvas, shades.window, shades.ink, random);
        kind += "-faint";
    }
    markTheGlass(canvas, ink, region, look, shades, random, kind);

    // A finder's crop is seldom quite level: turn the display a little and cut the turned crop.
    std::vector<cv::Point2f> points = cornersOf(crop - region.tl());
    const std::vector<cv::Point2f> numberCorners = cornersOf(ink.box - region.tl());
    points.insert(points.end(), numberCorners.begin(), numberCorners.end());
    tiltAndTurn(canvas, points, random, random.chance(0.6) ? 2.5 : 0.8, 0.004);
    const cv::Rect turned =
        cv::boundingRect(std::vector<cv::Point2f>(points.begin(), points.begin() + 4)) & cv::Rect(0, 0, canvas.cols, canvas.rows);
    cv::Mat row = canvas(turned).clone();
    const cv::Rect number =
        cv::boundingRect(std::vector<cv::Point2f>(points.begin() + 4, points.end())) - turned.tl();
    if (drawFrameEdges(row, number & cv::Rect(0, 0, row.cols, row.rows), shades.window, h, random)) kind += "-frame";

    RowSample sample;
    sample.image = photographRow(row, h, std::abs(shades.ink - shades.window), gappedSegments(look), random, kind);
    sample.text = text;
    sample.kind = kind;
    return sample;
}

}  // namespace readout::train
