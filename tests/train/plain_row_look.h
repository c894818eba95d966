#pragma once

#include <string>

#include "rows/row_look.h"

namespace readout::train {

// A plain upright look of the given height: cells 22 wide, strokes 5, 8 between cells, points 5; nothing else.
inline RowLook plainRowLook(RowGlyphs glyphs, const std::string& font, double digitHeight) {
    RowLook look;
    look.glyphs = glyphs;
    look.font = font;
    look.digitHeight = digitHeight;
    look.segments.height = digitHeight;
    look.segments.width = 22;
    look.segments.thickness = 5;
    look.spacing = 8;
    look.pointSize = 5;
    return look;
}

}  // namespace readout::train
