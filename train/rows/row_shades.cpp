#include "row_shades.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace readout::train {

namespace {

using Colour = std::array<double, 3>;  // red, green, blue in 0-255

constexpr double lowContrastChance = 0.15;
constexpr double veryFaintChance = 0.08;  // of the LCDs: a few grey levels between segments and glass
constexpr double strongGhostChance = 0.12;  // unlit segments nearly as dark as lit ones
constexpr double minLitOverGhost = 16.0;  // grey levels, or 75 % of a fainter row's contrast
constexpr double dimOverGhost = 0.3;      // of the contrast

const std::vector<Colour> backlights = {
    {110, 210, 70}, {255, 165, 30}, {60, 140, 255}, {235, 240, 255}, {255, 70, 50}, {150, 230, 220}};
const std::vector<Colour> ledColours = {
    {255, 40, 30}, {255, 90, 40}, {60, 255, 80}, {255, 180, 30}, {90, 170, 255}, {90, 255, 230}, {250, 250, 250}};

Colour scaled(const Colour& c, double factor) { return {c[0] * factor, c[1] * factor, c[2] * factor}; }

// A camera's grey from colour: roughly the usual luma weights, each camera a little different, clipped as a sensor
// clips.
struct GreyCamera {
    std::array<double, 3> weights;
    double gain;
    double operator()(const Colour& c) const {
        return std::clamp(gain * (weights[0] * c[0] + weights[1] * c[1] + weights[2] * c[2]), 0.0, 255.0);
    }
};

GreyCamera randomCamera(RandomSource& random, double gain) {
    std::array<double, 3> w = {0.299 + random.uniform(-0.06, 0.06), 0.587 + random.uniform(-0.08, 0.08),
                               0.114 + random.uniform(-0.04, 0.04)};
    const double sum = w[0] + w[1] + w[2];
    return {{w[0] / sum, w[1] / sum, w[2] / sum}, gain};
}

Colour grey(double level) { return {level, level, level}; }

}  // namespace

RowShades randomShades(RandomSource& random, bool printed) {
    RowShades s;
    Colour window, ink;
    double ghostShare = random.chance(strongGhostChance) ? random.uniform(0.3, 0.5) : random.uniform(0.04, 0.3);
    double gain = random.uniform(0.8, 1.15);
    const double kind = random.uniform(0.0, 1.0);
    if (printed) {
        const bool darkOnLight = random.chance(0.7);
        window = grey(darkOnLight ? random.uniform(150, 250) : random.uniform(0, 90));
        ink = grey(darkOnLight ? random.uniform(0, 90) : random.uniform(160, 255));
        s.display = "print";
        ghostShare = 0.0;
    } else if (kind < 0.35) {
        // Reflective LCD: grey-green glass, dark segments.
        window = {random.uniform(140, 225), random.uniform(150, 235), random.uniform(120, 210)};
        ink = scaled(window, random.uniform(0.05, 0.35));
        s.display = "lcd";
    } else if (kind < 0.55) {
        window = scaled(random.pick(backlights), random.uniform(0.55, 1.0));
        ink = scaled(window, random.uniform(0.05, 0.3));
        s.display = "backlit";
    } else if (kind < 0.67) {
        // Negative LCD: lit segments show the backlight through dark glass.
        ink = scaled(random.pick(backlights), random.uniform(0.6, 1.0));
        window = scaled(ink, random.uniform(0.03, 0.2));
        s.display = "negative";
    } else {
        ink = scaled(random.pick(ledColours), random.uniform(0.6, 1.0));
        window = grey(random.uniform(0, 45));
        gain = random.uniform(1.0, 2.2);  // a camera exposing for the room overexposes lit LEDs
        ghostShare *= 0.5;
        s.glow = random.chance(0.5) ? random.uniform(0.1, 0.35) : 0.0;
        s.display = "led";
    }
    const GreyCamera camera = randomCamera(random, gain);
    s.window = camera(window);
    s.ink = camera(ink);
    if (!printed && s.display != "led" && random.chance(veryFaintChance)) {
        const double contrast = random.uniform(minFaintContrast, maxFaintContrast);
        s.ink = std::clamp(s.window + (s.ink < s.window ? -contrast : contrast), 0.0, 255.0);
    } else if (random.chance(lowContrastChance)) {
        const double contrast = random.uniform(14.0, 45.0);
        s.ink = std::clamp(s.window + (s.ink < s.window ? -contrast : contrast), 0.0, 255.0);
    } else if (std::abs(s.ink - s.window) < 30.0) {
        s.ink = s.ink < s.window ? std::max(0.0, s.window - 30.0) : std::min(255.0, s.window + 30.0);
    }
    // Lit segments stand out from unlit ones, or the number is not shown at all.
    const double contrast = std::abs(s.ink - s.window);
    const double litOverGhost = std::max(std::min(minLitOverGhost, 0.75 * contrast), 0.4 * contrast);
    ghostShare = std::min(ghostShare, 1.0 - litOverGhost / std::max(contrast, 1.0));
    s.ghost = s.window + (s.ink - s.window) * std::max(0.0, ghostShare);
    // Dim zeros stay well apart from the unlit segments around them.
    s.dim = s.window + (s.ink - s.window) * random.uniform(std::max(ghostShare, 0.0) + dimOverGhost, 0.9);
    return s;
}

}  // namespace readout::train
