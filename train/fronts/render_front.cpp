/*
 * Renders one photo of a device front, with its labels, from a seed. renderLabelledFront draws the
 * photo size, device and framing, has the device planned and painted, then uses one view transform
 * both to shoot the picture and to warp the rows and printed numbers, which keeps labels and
 * pixels together. Defocus, room light and the photograph step come after and do not feed back
 * into the label positions. One RandomSource runs through it all, so adding or reordering a draw
 * changes what later draws give for the same seed.
 */
#include "render_front.h"

#include <algorithm>
#include <cmath>

#include "degrade.h"
#include "front_camera.h"
#include "front_device.h"
#include "front_light.h"
#include "quad_geometry.h"
#include "random_source.h"

namespace readout::train {

namespace {

constexpr int minLongerSide = 480, maxLongerSide = 1280;
constexpr double portraitChance = 0.3;
constexpr double minDigitPixels = 8.0;
constexpr double maxDigitShare = 0.4;  // of the photo's height (a pump's sale held close); perspective may enlarge a row a little beyond
constexpr double noNumberChance = 0.1;
constexpr double closeUpChance = 0.3;   // of fronts with a number: phones are held close to displays
constexpr double wideChance = 0.25;
constexpr double steepChance = 0.3;     // turned up to steepDegrees, the others up to mildDegrees
constexpr double steepDegrees = 15.0, mildDegrees = 5.0;
constexpr double lowLightSeverity = 0.4;  // more noise and blur on top of the usual

enum class Framing { closeUp, front, wide };

cv::Size randomPhotoSize(RandomSource& random) {
    static const std::vector<double> aspects = {4.0 / 3.0, 16.0 / 9.0, 3.0 / 2.0, 1.0};
    const int longer = random.integer(minLongerSide, maxLongerSide);
    // A longer side of 1280 at 16:9 gives 720; one of 480 gives 270, the smallest side possible.
    const int shorter = cvRound(longer / random.pick(aspects));
    return random.chance(portraitChance) ? cv::Size(shorter, longer) : cv::Size(longer, shorter);
}

DeviceKind randomDeviceKind(RandomSource& random) {
    const double kind = random.uniform(0.0, 1.0);
    // Cumulative shares of one draw: 35% pumps, 30% meters, 15% multimeters and 20% counters, so
    // 0.7 gives a multimeter.
    return kind < 0.35 ? DeviceKind::fuelPump : kind < 0.65 ? DeviceKind::energyMeter
                       : kind < 0.8 ? DeviceKind::multimeter : DeviceKind::counter;
}

const char* deviceName(DeviceKind kind) {
    switch (kind) {
        case DeviceKind::fuelPump: return "pump";
        case DeviceKind::energyMeter: return "meter";
        case DeviceKind::multimeter: return "multimeter";
        default: return "counter";
    }
}

const char* framingName(Framing framing) {
    switch (framing) {
        case Framing::closeUp: return "closeup";
        case Framing::front: return "front";
        default: return "wide";
    }
}

// The main digits' height in photo pixels for the share of the photo that the window (close-ups) or the whole
// front fills.
double digitPixelsFor(const DevicePlan& plan, Framing framing, cv::Size photo, RandomSource& random) {
    const cv::Size2d size = framing == Framing::closeUp ? estimatedWindow(plan) : estimatedFront(plan);
    const double fill = framing == Framing::closeUp ? random.uniform(0.6, 0.95)
                        : framing == Framing::front ? random.uniform(0.5, 1.2)
                                                    : random.uniform(0.15, 0.5);
    // The estimated size counts in main digit heights, so the quotient is the digit height at
    // which it just fits: 640 x 480 over 4 x 2 gives min(160, 240) = 160, and a fill of 0.75 makes
    // that 120.
    const double pixels = fill * std::min(photo.width / size.width, photo.height / size.height);
    // The lowest photo is 270 high, so the upper bound is at least 108 and stays above the lower
    // one, as std::clamp requires.
    return std::clamp(pixels, minDigitPixels, maxDigitShare * photo.height);
}

std::vector<RowQuad> insideOnly(const std::vector<RowQuad>& quads, cv::Size image) {
    std::vector<RowQuad> inside;
    const cv::Rect2f frame(0, 0, static_cast<float>(image.width), static_cast<float>(image.height));
    for (const RowQuad& q : quads) {
        // One corner outside drops the whole quad; contains excludes the right and bottom borders,
        // so x equal to the width is outside.
        if (std::all_of(q.corners.begin(), q.corners.end(), [&](const cv::Point2f& p) { return frame.contains(p); })) {
            inside.push_back(q);
        }
    }
    return inside;
}

// The height of the smallest row in the photo; fallback when there is none.
double smallestRow(const std::vector<RowQuad>& rows, double fallback) {
    double smallest = fallback;
    for (const RowQuad& q : rows) {
        // Averages the lengths of the left and right edges, so a rotated row keeps its height. The
        // search starts at fallback, which also caps the result.
        smallest = std::min(smallest, (cv::norm(q.corners[3] - q.corners[0]) + cv::norm(q.corners[2] - q.corners[1])) / 2);
    }
    return smallest;
}

}  // namespace

LabelledFront renderLabelledFront(uint64_t seed) {
    RandomSource random(seed);
    const cv::Size photo = randomPhotoSize(random);
    const DeviceKind kind = randomDeviceKind(random);
    const bool showsNumber = !random.chance(noNumberChance);
    // Without a number there is no close-up, and its chance is not even drawn. With one, 30% are
    // close-ups and the wide chance applies to the rest: 0.7 x 0.25 = 17.5% wide, 52.5% front.
    const Framing framing = showsNumber && random.chance(closeUpChance) ? Framing::closeUp
                            : random.chance(wideChance)                  ? Framing::wide
                                                                         : Framing::front;
    const DevicePlan plan = planDevice(kind, showsNumber, framing == Framing::closeUp, random);
    const double digitPixels = digitPixelsFor(plan, framing, photo, random);
    const Device device = paintDevice(plan, digitPixels, minDigitPixels, random);

    const cv::Rect around = device.window.empty() ? cv::Rect(0, 0, device.image.cols, device.image.rows) : device.window;
    const cv::Point2f anchor(static_cast<float>(around.x + around.width * random.uniform(0.2, 0.8)),
                             static_cast<float>(around.y + around.height * random.uniform(0.2, 0.8)));
    const cv::Mat view = frameView(photo, anchor, device.rows, random.chance(steepChance) ? steepDegrees : mildDegrees, random);
    cv::Mat shot = shoot(device, view, photo, digitPixels, random);
    const bool blurred = defocus(shot, smallestRow(warped(device.rows, view), digitPixels), random);
    const bool low = lightTheRoom(shot, random);
    const double severity = random.uniform(0.3, 1.1) + (low ? lowLightSeverity : 0.0);

    LabelledFront front;
    front.sample.image = photograph(shot, 1.0, random, severity);
    // Rows stay unfiltered, unlike the printed numbers below: the texts are copied whole, so
    // dropping a row here would break the match by index.
    front.sample.rows = warped(device.rows, view);
    front.rowTexts = device.texts;
    front.sample.kind = std::string(deviceName(kind)) + "-" + framingName(framing) + "-" + device.kind + (blurred ? "-defocused" : "") +
                         (low ? "-lowlight" : "");
    front.printedNumbers = insideOnly(warped(device.printed, view), photo);
    return front;
}

FinderSample renderFront(uint64_t seed) { return renderLabelledFront(seed).sample; }

}  // namespace readout::train
