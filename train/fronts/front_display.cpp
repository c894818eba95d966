#include "front_display.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "degrade.h"
#include "quad_geometry.h"
#include "rows/number_ink.h"
#include "rows/row_labels.h"
#include "rows/row_paint.h"
#include "rows/row_reflection.h"
#include "rows/row_text.h"

namespace readout::train {

namespace {

// Digits are drawn this high at least, then scaled down to photo size, and at most, then scaled up: close-ups'
// large digits cost little more than others and come out as soft as a phone's lens leaves them.
constexpr double minPaintedHeight = 20.0, maxPaintedHeight = 96.0;
constexpr double roomAround = 1.2;         // digit heights of sheet around a row's number
constexpr double rowPad = 0.12;            // digit heights of window around a row's painted ink and labels
constexpr double unitsChance = 0.35;       // a row with units or legends beside it inside the window
constexpr double ownLookChance = 0.25;     // a counter's row drawn unlike its neighbours
constexpr double minusChance = 0.35;       // of multimeter readings
constexpr double windowLightSeverity = 0.5;
constexpr int reflectionTries = 3;         // each reflects with the reflection's own chance
constexpr double minContrast = 40.0;       // grey levels between lit segments and the window
constexpr int shadeTries = 12;
constexpr double roomReflectionChance = 0.3;
constexpr double maxRoomReflection = 0.35;  // of the way to white at the brightest

std::string digits(RandomSource& random, int count, bool leadingZeroAllowed) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        const int lowest = i == 0 && count > 1 && !leadingZeroAllowed ? 1 : 0;
        text += static_cast<char>('0' + random.integer(lowest, 9));
    }
    return text;
}

// A decimal with whole and fraction digits, as pumps and meters show money, volume and measures.
std::string decimal(RandomSource& random, int whole, int fraction) {
    std::string text = digits(random, whole, false);
    if (fraction > 0) text += "." + digits(random, fraction, true);
    return text;
}

// The look drawn at another digit height: every length in it scales, its ratios stay.
RowLook scaledLook(RowLook look, double height) {
    const double f = height / look.digitHeight;
    look.digitHeight = height;
    look.segments.height *= f;
    look.segments.width *= f;
    look.segments.thickness *= f;
    look.segments.gap *= f;
    look.spacing *= f;
    look.pointSize *= f;
    return look;
}

std::vector<PlannedRow> pumpRows(RandomSource& random, const RowLook& look) {
    const int decimals = random.chance(0.8) ? 2 : random.integer(0, 1);
    std::vector<PlannedRow> rows = {{decimal(random, random.integer(1, 4), decimals), look, 1.0}};
    const int more = random.chance(0.15) ? random.integer(0, 1) : random.integer(1, 2);
    const double second = random.uniform(0.55, 1.0);
    if (more >= 1) rows.push_back({decimal(random, random.integer(1, 3), random.integer(2, 3)), look, second});
    if (more >= 2) rows.push_back({decimal(random, 1, random.integer(2, 3)), look, second * random.uniform(0.6, 1.0)});
    // Pumps with a price per grade show a short row for each.
    for (int grade = random.chance(0.1) ? random.integer(1, 2) : 0; grade > 0; --grade) {
        rows.push_back({decimal(random, 1, 3), look, rows.back().relativeHeight * random.uniform(0.7, 1.0)});
    }
    return rows;
}

std::string multimeterText(RandomSource& random) {
    const int count = random.integer(3, 5);
    std::string text = digits(random, count, true);
    if (random.chance(0.8)) text.insert(static_cast<size_t>(random.integer(1, count - 1)), ".");
    if (random.chance(minusChance)) text = "-" + text;
    return text;
}

std::vector<PlannedRow> counterRows(RandomSource& random, const RowLook& look) {
    std::vector<PlannedRow> rows = {{randomRowText(random), look, 1.0}};
    for (int more = random.chance(0.5) ? 0 : random.integer(1, 4); more > 0; --more) {
        const RowLook own = random.chance(ownLookChance) ? randomRowLook(random, PointInk::full) : look;
        rows.push_back({randomRowText(random), own, random.uniform(0.4, 1.0)});
    }
    return rows;
}

// Whole photos add their own light, glare and noise: displays start out readable.
bool suitable(const RowShades& shades, bool wantLcd) {
    return std::abs(shades.ink - shades.window) >= minContrast && (!wantLcd || shades.display == "lcd");
}

RowShades displayShades(DeviceKind device, RandomSource& random) {
    // Meters and multimeters are mostly reflective LCDs.
    const bool wantLcd = (device == DeviceKind::energyMeter || device == DeviceKind::multimeter) && random.chance(0.75);
    RowShades shades = randomShades(random, false);
    for (int attempt = 0; !suitable(shades, wantLcd) && attempt < shadeTries; ++attempt) shades = randomShades(random, false);
    if (std::abs(shades.ink - shades.window) < minContrast) {
        shades.ink = std::clamp(shades.window + (shades.ink < shades.window ? -minContrast : minContrast), 0.0, 255.0);
    }
    return shades;
}

// A row's painted window part (its number, its units, the window around them) and its ink's quad in it.
struct PaintedRow {
    cv::Mat image;
    RowQuad quad;
};

PaintedRow paintRow(const PlannedRow& row, const RowShades& shades, double digitPixels, RandomSource& random) {
    const double painted = std::clamp(digitPixels, minPaintedHeight, maxPaintedHeight);
    const RowLook look = scaledLook(row.look, painted);
    const NumberInk ink = drawNumberInk(row.text, look, cvRound(painted * roomAround));
    cv::Mat labels = cv::Mat::zeros(ink.lit.size(), CV_8U);
    if (random.chance(unitsChance)) drawRowLabels(labels, ink, look, random);
    const cv::Rect sheet(0, 0, labels.cols, labels.rows);
    cv::Rect content = ink.box;
    const cv::Rect labelled = cv::boundingRect(labels);
    if (!labelled.empty()) content |= labelled;
    const int pad = cvRound(painted * rowPad);
    const cv::Rect region =
        cv::Rect(content.x - pad, content.y - pad, content.width + 2 * pad, content.height + 2 * pad) & sheet;
    PaintedExtras extras;
    cv::Mat image = paintDisplay(ink, labels, region, shades, painted, random, extras);

    std::vector<RowQuad> chars;
    for (const InkChar& c : ink.chars) chars.push_back({{c.corners[0], c.corners[1], c.corners[2], c.corners[3]}});
    const cv::Rect2f box = boundsOf(chars);
    const cv::Rect2f inRegion(box.x - region.x, box.y - region.y, box.width, box.height);

    const double factor = digitPixels / painted;
    const cv::Size size(std::max(1, cvRound(image.cols * factor)), std::max(1, cvRound(image.rows * factor)));
    if (size != image.size()) cv::resize(image, image, size, 0, 0, factor < 1.0 ? cv::INTER_AREA : cv::INTER_LINEAR);
    return {image, placed(quadOf(inRegion), static_cast<double>(size.width) / region.width,
                          static_cast<double>(size.height) / region.height, cv::Point2f(0, 0))};
}

// The room behind the camera mirrored in the glass: soft bright shapes over the whole window, everything under
// them moved part of the way toward white.
bool reflectRoom(cv::Mat& window, RandomSource& random) {
    if (!random.chance(roomReflectionChance)) return false;
    cv::Mat cells(random.integer(2, 6), random.integer(3, 10), CV_32F);
    const double strength = random.uniform(0.08, maxRoomReflection);
    for (int y = 0; y < cells.rows; ++y) {
        for (int x = 0; x < cells.cols; ++x) cells.at<float>(y, x) = static_cast<float>(random.chance(0.5) ? random.uniform(0.0, strength) : 0.0);
    }
    cv::Mat light;
    cv::resize(cells, light, window.size(), 0, 0, cv::INTER_CUBIC);
    light = cv::max(light, 0.0);
    cv::Mat towardWhite = cv::Scalar(255.0) - window;
    window += towardWhite.mul(light);
    return true;
}

double estimatedRowWidth(const PlannedRow& row) {
    const RowLook& look = row.look;
    const double cell = look.glyphs == RowGlyphs::drawnSegments ? look.segments.width : look.digitHeight * 0.62;
    double width = 0.0;
    for (char c : row.text) {
        if (c == '.' && look.pointHidden) continue;
        width += (c == '.' ? look.pointSize : cell) + look.spacing;
    }
    return width / look.digitHeight * row.relativeHeight;
}

}  // namespace

DisplayPlan planDisplay(DeviceKind device, RandomSource& random) {
    DisplayPlan plan;
    plan.shades = displayShades(device, random);
    if (device == DeviceKind::energyMeter) {
        const int small = random.integer(1, 2);
        const MeterText meter = randomMeterText(random, small);
        RowLook look = randomMeterLook(random, small, PointInk::full);
        look.pointHidden = !meter.pointShown;
        plan.rows = {{meter.text, look, 1.0}};
    } else {
        RowLook look = randomRowLook(random, PointInk::full);
        // Pumps and multimeters light segments, not printed digits.
        for (int attempt = 0; device != DeviceKind::counter && look.glyphs == RowGlyphs::printedFont && attempt < 8;
             ++attempt) {
            look = randomRowLook(random, PointInk::full);
        }
        if (device == DeviceKind::fuelPump) plan.rows = pumpRows(random, look);
        if (device == DeviceKind::multimeter) plan.rows = {{multimeterText(random), look, 1.0}};
        if (device == DeviceKind::counter) plan.rows = counterRows(random, look);
        // A multimeter's second reading, small, above or below its main one.
        if (device == DeviceKind::multimeter && random.chance(0.2)) {
            const PlannedRow second{multimeterText(random), look, random.uniform(0.35, 0.55)};
            plan.rows.insert(random.chance(0.5) ? plan.rows.begin() : plan.rows.end(), second);
        }
    }
    plan.marginX = random.uniform(0.15, 0.9);
    plan.marginY = random.uniform(0.1, 0.6);
    plan.gap = random.uniform(0.1, 0.7);
    const double align = random.uniform(0.0, 1.0);
    plan.align = align < 0.6 ? 1.0 : align < 0.8 ? 0.5 : 0.0;
    return plan;
}

cv::Size2d estimatedWindowSize(const DisplayPlan& plan) {
    double width = 0.0, height = 2 * plan.marginY;
    for (const PlannedRow& row : plan.rows) {
        width = std::max(width, estimatedRowWidth(row));
        height += row.relativeHeight * (1.0 + 2 * rowPad) + plan.gap;
    }
    return {width + 2 * plan.marginX, height - plan.gap};
}

DisplayWindow paintWindow(const DisplayPlan& plan, double digitPixels, double minRowPixels, RandomSource& random) {
    DisplayWindow window;
    std::vector<PaintedRow> painted;
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        const double rowPixels = digitPixels * plan.rows[i].relativeHeight;
        if (i > 0 && rowPixels < minRowPixels) continue;
        painted.push_back(paintRow(plan.rows[i], plan.shades, rowPixels, random));
        window.texts.push_back(plan.rows[i].text);
    }
    const int marginX = cvRound(plan.marginX * digitPixels), marginY = cvRound(plan.marginY * digitPixels);
    const int gap = cvRound(plan.gap * digitPixels);
    int width = 0, height = 0;
    for (const PaintedRow& row : painted) {
        width = std::max(width, row.image.cols);
        height += row.image.rows + gap;
    }
    window.image = cv::Mat(height - gap + 2 * marginY, width + 2 * marginX, CV_32F, cv::Scalar(plan.shades.window));
    int y = marginY;
    for (const PaintedRow& row : painted) {
        const int x = marginX + cvRound((width - row.image.cols) * plan.align);
        row.image.copyTo(window.image(cv::Rect(x, y, row.image.cols, row.image.rows)));
        window.rows.push_back(placed(row.quad, 1.0, 1.0, cv::Point2f(static_cast<float>(x), static_cast<float>(y))));
        y += row.image.rows + gap;
    }
    // Backlights fall off toward the edges and glass reflects the room.
    lightUnevenly(window.image, random, windowLightSeverity);
    bool reflected = false;
    for (int i = 0; i < reflectionTries; ++i) reflected = reflectOnGlass(window.image, random) || reflected;
    reflected = reflectRoom(window.image, random) || reflected;
    window.kind = plan.shades.display + (reflected ? "-reflection" : "");
    return window;
}

}  // namespace readout::train
