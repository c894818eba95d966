#pragma once

#include <string>

#include "random_source.h"

namespace readout::train {

// The grey levels of a display as a camera turns its colours grey.
struct RowShades {
    double window = 200.0;  // the display's background
    double ink = 40.0;      // lit segments
    double ghost = 190.0;   // unlit segments
    double dim = 120.0;     // faintly lit leading zeros
    double glow = 0.0;      // how much light bleeds around lit segments (LEDs), 0 for none
    std::string display;    // "lcd", "backlit", "negative", "led" or "print"
};

// The contrast of the faintest LCD rows, in grey levels between lit segments and the window.
constexpr double minFaintContrast = 8.0, maxFaintContrast = 25.0;

// Shades for a display; printed digits get paper or plate shades without ghosts or glow.
RowShades randomShades(RandomSource& random, bool printed);

}  // namespace readout::train
