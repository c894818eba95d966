#pragma once

#include <string>

#include "random_source.h"
#include "render_segments.h"

namespace readout::train {

enum class RowGlyphs { drawnSegments, sevenSegmentFont, fourteenSegmentFont, printedFont };

// How a display draws its number, in canvas pixels.
struct RowLook {
    RowGlyphs glyphs = RowGlyphs::drawnSegments;
    std::string font;        // for the font kinds
    SegmentStyle segments;   // for drawn segments; its height is the digit height
    double digitHeight = 40.0;
    double spacing = 8.0;    // between digit cells
    double pointSize = 5.0;  // the decimal point's height
    bool roundPoint = false;
    double pointOffset = 0.3;    // from the digit's bottom-right to the point, as a fraction of the spacing
    double pointInk = 1.0;       // a lit point segment's share of the digits' contrast (small ones look fainter)
    double decimalScale = 1.0;   // height of the digits after a point, relative to the others
    int smallDigits = 0;         // an energy meter's last digits, drawn at decimalScale even without a point
    bool decimalsCentred = false;  // small decimals centred on the digits rather than standing on their baseline
    bool ghosts = false;     // unlit segments drawn (fonts draw them only when asked)
    bool ghostPoints = false;  // with ghosts: an unlit point after every digit cell, as many LCDs have
    bool faintZeros = false; // leading zeros lit dimly
    int colonAfter = -1;     // a clock's colon after this many digits; -1 for none
    int unlitCells = 0;      // with ghosts: cells before the number that show only their unlit segments
    bool pointHidden = false;  // the text's point is not drawn: a meter's decimals told by their size alone
};

// Whether a look's lit point may come out fainter than its digits (rows the recogniser learns from) or is always
// as dark (the finder's device fronts, whose rows it only has to find).
enum class PointInk { full, sometimesFaint };

RowLook randomRowLook(RandomSource& random, PointInk pointInk);

// An energy meter's look: segment digits, leading zeros lit faintly, its last smallDigits digits smaller.
RowLook randomMeterLook(RandomSource& random, int smallDigits, PointInk pointInk);

// Whether the look draws thin segments with gaps between them about as wide as the segments.
bool gappedSegments(const RowLook& look);

// A short name of the look's glyphs, e.g. "segments" or "gapped-segments".
std::string glyphName(const RowLook& look);

}  // namespace readout::train
