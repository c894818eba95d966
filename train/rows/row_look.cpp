/*
 * Chooses at random how a number row looks: the kind of glyphs, the font, and sizes that are
 * shares of the digit height. Nothing is painted here; the result is a RowLook for other code to
 * draw from. Both public look functions go through randomLookOf, and the meter one then overwrites
 * part of the result. Fields whose chance fails keep RowLook's defaults, and the order of the
 * draws decides what a given seed yields.
 */
#include "row_look.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "render_text.h"

namespace readout::train {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double maxSlantDegrees = 12.0;
constexpr double slantChance = 0.45;
constexpr double ghostChance = 0.55;
constexpr double ghostPointChance = 0.4;  // of the looks with ghosts
constexpr double gappedChance = 0.3;  // thin LCD segments with wide gaps between them
constexpr double smallDecimalChance = 0.18;
constexpr double faintZeroChance = 0.4;
constexpr double colonChance = 0.08;
// A point segment a few pixels across comes out fainter than the digits beside it (blur, a smaller electrode).
constexpr double faintPointChance = 0.25;
constexpr double meterFaintPointChance = 0.5;
constexpr double minPointInk = 0.45, maxFaintPointInk = 0.85;

// The segment fonts that look like displays (not the novelty faces).
std::vector<std::string> displayFonts(FontKind kind) {
    std::vector<std::string> fonts;
    for (const std::string& f : fontFiles(kind)) {
        if (f.find("SEGGCHAN") == std::string::npos) fonts.push_back(f);
    }
    return fonts;
}

RowGlyphs randomGlyphs(RandomSource& random) {
    // One draw cut into bands: half drawn segments, 20 in 100 seven-segment fonts, 10 in 100
    // fourteen-segment fonts and the rest printed.
    const double kind = random.uniform(0.0, 1.0);
    if (kind < 0.5) return RowGlyphs::drawnSegments;
    if (kind < 0.7) return RowGlyphs::sevenSegmentFont;
    if (kind < 0.8) return RowGlyphs::fourteenSegmentFont;
    return RowGlyphs::printedFont;
}

SegmentStyle randomSegments(RandomSource& random, double h) {
    SegmentStyle s;
    s.height = h;
    s.width = h * random.uniform(0.38, 0.66);
    if (random.chance(gappedChance)) {
        s.thickness = h * random.uniform(0.05, 0.1);
        s.gap = s.thickness * random.uniform(0.5, 1.3);  // often as wide as the segments
    } else {
        s.thickness = h * random.uniform(0.09, 0.2);
        s.gap = random.chance(0.5) ? s.thickness * random.uniform(0.04, 0.3) : 0.0;
    }
    // Narrow cells keep their segments slim, or the bars shrink to diamonds; the gaps keep their share.
    const double slim = std::min(s.thickness, s.width * 0.3);
    // The gap must be scaled before thickness is overwritten, as the ratio needs the old value. A
    // width of 16, thickness of 8 and gap of 2 become thickness 4.8 and gap 1.2.
    s.gap *= slim / s.thickness;
    s.thickness = slim;
    // Kept as the tangent of the angle, the sideways shift per pixel of height: 12 degrees give
    // about 0.21, or some 10 pixels over a digit of 50.
    s.slant = random.chance(slantChance) ? std::tan(random.uniform(1.0, maxSlantDegrees) * pi / 180.0) : 0.0;
    s.bevelled = random.chance(0.65);
    s.sixHasTop = random.chance(0.75);
    s.sevenHasSide = random.chance(0.3);
    s.nineHasBottom = random.chance(0.75);
    return s;
}

RowLook randomLookOf(RowGlyphs glyphs, RandomSource& random, PointInk pointInk) {
    RowLook look;
    look.glyphs = glyphs;
    look.digitHeight = random.uniform(30.0, 56.0);
    const double h = look.digitHeight;
    // Filtered on the first call and then shared; C++ makes this initialisation happen once even
    // when several threads render rows.
    static const std::vector<std::string> sevenSegmentFonts = displayFonts(FontKind::sevenSegment);
    static const std::vector<std::string> fourteenSegmentFonts = displayFonts(FontKind::fourteenSegment);
    if (look.glyphs == RowGlyphs::sevenSegmentFont) look.font = random.pick(sevenSegmentFonts);
    if (look.glyphs == RowGlyphs::fourteenSegmentFont) look.font = random.pick(fourteenSegmentFonts);
    if (look.glyphs == RowGlyphs::printedFont) look.font = random.pick(fontFiles(FontKind::printed));
    // Filled for font looks as well, which is why gappedSegments checks the glyph kind before it
    // looks at these values.
    look.segments = randomSegments(random, h);
    // For digits 40 pixels high this gives 1.2 to 8 pixels between printed characters, 4 to 18
    // between drawn segments and 0 to 10 for segment fonts.
    look.spacing = look.glyphs == RowGlyphs::printedFont ? h * random.uniform(0.03, 0.2)
                   : look.glyphs == RowGlyphs::drawnSegments ? h * random.uniform(0.1, 0.45)
                                                               : h * random.uniform(0.0, 0.25);
    // Points from a pin-prick to a fat square.
    look.pointSize = h * (random.chance(0.6) ? random.uniform(0.1, 0.18) : random.uniform(0.06, 0.25));
    look.roundPoint = random.chance(0.35);
    look.pointOffset = random.uniform(0.05, 0.45);
    // Printed points keep their default ink, and so do all points here unless the caller asks for
    // faint ones.
    if (pointInk == PointInk::sometimesFaint && glyphs != RowGlyphs::printedFont && random.chance(faintPointChance))
        look.pointInk = random.uniform(minPointInk, maxFaintPointInk);
    if (random.chance(smallDecimalChance)) {
        look.decimalScale = random.uniform(0.6, 0.8);
        look.decimalsCentred = random.chance(0.2);
    }
    look.ghosts = look.glyphs != RowGlyphs::printedFont && random.chance(ghostChance);
    // Tied to ghosts, so about 22 in 100 segment looks have ghost points (0.55 times 0.4).
    look.ghostPoints = look.ghosts && random.chance(ghostPointChance);
    look.faintZeros = look.glyphs != RowGlyphs::printedFont && random.chance(faintZeroChance);
    if (look.glyphs != RowGlyphs::printedFont && random.chance(colonChance)) look.colonAfter = random.integer(1, 2);
    return look;
}

}  // namespace

RowLook randomRowLook(RandomSource& random, PointInk pointInk) {
    return randomLookOf(randomGlyphs(random), random, pointInk);
}

RowLook randomMeterLook(RandomSource& random, int smallDigits, PointInk pointInk) {
    // Never a printed font, so the segment-only choices in randomLookOf apply to each meter look.
    RowLook look =
        randomLookOf(random.chance(0.7) ? RowGlyphs::drawnSegments : RowGlyphs::sevenSegmentFont, random, pointInk);
    // These lines must follow randomLookOf, which sets several of the same fields by chance: a
    // meter always has faint zeros and smaller decimals that are not centred, and it drops any
    // colon drawn before.
    look.faintZeros = true;
    look.decimalScale = random.uniform(0.55, 0.8);
    look.decimalsCentred = false;
    look.smallDigits = smallDigits;
    look.colonAfter = -1;
    // A second try on top of the one in randomLookOf. Success replaces the earlier ink and failure
    // keeps it, so about 62 in 100 such looks end up faint (1 - 0.75 * 0.5).
    if (pointInk == PointInk::sometimesFaint && random.chance(meterFaintPointChance)) look.pointInk = random.uniform(minPointInk, maxFaintPointInk);
    return look;
}

bool gappedSegments(const RowLook& look) {
    // Tells the two branches of randomSegments apart: plain gaps reach at most 0.3 of the
    // thickness and wide ones start at 0.5, and slimming scales both alike. A change to those
    // ranges must keep this limit between them.
    return look.glyphs == RowGlyphs::drawnSegments && look.segments.gap > look.segments.thickness * 0.35;
}

// Font looks are named by their kind and not by the file picked, while drawn segments are split by
// their gaps.
std::string glyphName(const RowLook& look) {
    switch (look.glyphs) {
        case RowGlyphs::drawnSegments: return gappedSegments(look) ? "gapped-segments" : "segments";
        case RowGlyphs::sevenSegmentFont: return "dseg7";
        case RowGlyphs::fourteenSegmentFont: return "dseg14";
        default: return "printed";
    }
}

}  // namespace readout::train
