#include "number_ink.h"

#include <algorithm>
#include <cctype>
#include <map>

#include <opencv2/imgproc.hpp>

#include "render_segments.h"
#include "render_text.h"
#include "row_text.h"

namespace readout::train {

namespace {

constexpr double cellsPerChar = 1.25;  // sheet width per character, in digit heights
constexpr double pointClearance = 0.4;  // of the spacing (2 pixels at least), between a point and the next digit
constexpr double printedPointRoom = 0.08;  // of the digit height at least, after a printed point
constexpr double cornerRows = 0.15;    // of the digit height: the rows where a digit's bottom-right is looked for
constexpr int subpixelBits = 4;
constexpr double subpixelScale = 1 << subpixelBits;

std::vector<cv::Point2f> cornersOf(const cv::Rect2d& r) {
    return {cv::Point2f(r.x, r.y), cv::Point2f(r.x + r.width, r.y), cv::Point2f(r.x + r.width, r.y + r.height),
            cv::Point2f(r.x, r.y + r.height)};
}

void fillQuad(cv::Mat& mask, const std::vector<cv::Point2f>& quad, double level = 255.0) {
    std::vector<cv::Point> points;
    for (const cv::Point2f& p : quad) points.emplace_back(cvRound(p.x * subpixelScale), cvRound(p.y * subpixelScale));
    cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{points}, cv::Scalar(level), cv::LINE_AA, subpixelBits);
}

// A rectangle whose top is shifted right by slant per pixel of height above bottom.
std::vector<cv::Point2f> slantedBox(double x, double top, double width, double height, double bottom, double slant) {
    std::vector<cv::Point2f> quad = cornersOf(cv::Rect2d(x, top, width, height));
    for (cv::Point2f& p : quad) p.x += static_cast<float>(slant * (bottom - p.y));
    return quad;
}

// The point's corners: square or round, its bottom at bottom, inked to level (255 full).
std::vector<cv::Point2f> drawPoint(cv::Mat& mask, double x, double bottom, const RowLook& look, double level) {
    const double size = std::max(1.5, look.pointSize);
    const cv::Rect2d box(x, bottom - size, size, size);
    if (look.roundPoint) {
        cv::ellipse(mask, cv::Point(cvRound((x + size / 2) * subpixelScale), cvRound((bottom - size / 2) * subpixelScale)),
                    cv::Size(cvRound(size / 2 * subpixelScale), cvRound(size / 2 * subpixelScale)), 0, 0, 360,
                    cv::Scalar(level), cv::FILLED, cv::LINE_AA, subpixelBits);
    } else {
        fillQuad(mask, cornersOf(box), level);
    }
    return cornersOf(box);
}

// The font size at which a font's '8' is the given number of pixels high.
int fontSizeFor(const std::string& font, double inkHeight) {
    thread_local std::map<std::string, double> inkPerSize;
    double& ratio = inkPerSize[font];
    if (ratio == 0.0) {
        constexpr int probe = 100;
        cv::Mat mask = cv::Mat::zeros(probe * 3, probe * 3, CV_8U);
        const DrawnChar drawn = drawFontChar(mask, font, '8', cv::Point(probe, probe * 2), probe);
        ratio = drawn.ink.empty() ? 1.0 : drawn.ink.height / static_cast<double>(probe);
    }
    return std::max(4, cvRound(inkHeight / ratio));
}

// The rightmost column inked in either mask in the bottom rows of a character's box, where its point goes.
double bottomRight(const cv::Mat& lit, const cv::Mat& ghost, const cv::Rect& box, double digitHeight) {
    const int rows = std::max(1, cvRound(digitHeight * cornerRows));
    const cv::Rect bottom = cv::Rect(box.x, box.br().y - rows, box.width, rows) & cv::Rect(0, 0, lit.cols, lit.rows);
    if (bottom.empty()) return box.br().x;
    cv::Mat inked;
    cv::max(lit(bottom), ghost(bottom), inked);
    const cv::Rect found = cv::boundingRect(inked > 100);
    return found.empty() ? box.br().x : bottom.x + found.br().x;
}

struct Pen {
    double x;                // where the next cell starts (its bottom-left: cells slant to the right above it)
    double top, baseline;    // of full-height digits
    double lastRight = -1;   // bottom-right of the last digit drawn, -1 before any
};

// One digit: into lit (or dim) with its unlit segments into ghost; returns its lit corners and advances the pen.
std::vector<cv::Point2f> drawDigit(NumberInk& ink, cv::Mat& target, char digit, double scale, Pen& pen,
                                   const RowLook& look) {
    const double h = look.digitHeight * scale;
    const double top = look.decimalsCentred && scale < 1.0 ? pen.top + (look.digitHeight - h) / 2 : pen.baseline - h;
    if (look.glyphs == RowGlyphs::drawnSegments) {
        SegmentStyle style = look.segments;
        style.width *= scale;
        style.height = h;
        style.thickness *= scale;
        style.gap *= scale;
        const std::vector<cv::Point2f> corners =
            drawSegmentDigit(target, ink.ghost, digit - '0', cv::Point2f(pen.x, top), style);
        pen.lastRight = pen.x + style.width;
        pen.x += style.width + look.spacing;
        return corners;
    }
    const int size = fontSizeFor(look.font, h);
    const cv::Point at(cvRound(pen.x), cvRound(top + h));
    if (look.ghosts) drawFontChar(ink.ghost, look.font, look.glyphs == RowGlyphs::fourteenSegmentFont ? '~' : '8', at, size);
    const DrawnChar drawn = drawFontChar(target, look.font, digit, at, size);
    pen.lastRight = drawn.ink.empty() ? pen.x + drawn.advance : bottomRight(target, ink.ghost, drawn.ink, h);
    // A segment font's 1 stands at the right of its cell: spaced by the advance alone it could hide in the next digit.
    const double advance = drawn.ink.empty() ? drawn.advance : std::max<double>(drawn.advance, drawn.ink.br().x - pen.x);
    pen.x += advance + look.spacing;
    return cornersOf(drawn.ink);
}

std::vector<cv::Point2f> drawMinus(NumberInk& ink, Pen& pen, const RowLook& look) {
    const double h = look.digitHeight;
    if (look.glyphs != RowGlyphs::drawnSegments) {
        const DrawnChar drawn = drawFontChar(ink.lit, look.font, '-', cv::Point(cvRound(pen.x), cvRound(pen.baseline)),
                                             fontSizeFor(look.font, h));
        pen.x += drawn.advance + look.spacing;
        return cornersOf(drawn.ink);
    }
    const SegmentStyle& s = look.segments;
    const double length = std::max(s.width - s.thickness, s.thickness * 2);
    const std::vector<cv::Point2f> bar =
        slantedBox(pen.x, pen.top + (h - s.thickness) / 2, length, s.thickness, pen.baseline, s.slant);
    fillQuad(ink.lit, bar);
    pen.x += length + look.spacing;
    return bar;
}

// A display's point segment at the bottom right of the digit before it, into mask at level; the next digit keeps
// clear of it.
std::vector<cv::Point2f> drawPointSegment(cv::Mat& mask, Pen& pen, const RowLook& look, double level) {
    const double from = pen.lastRight < 0 ? pen.x : pen.lastRight;
    const double x = from + std::max(1.0, look.spacing * look.pointOffset);
    const std::vector<cv::Point2f> corners = drawPoint(mask, x, pen.baseline, look, level);
    pen.x = std::max(pen.x, x + std::max(1.5, look.pointSize) + std::max(2.0, look.spacing * pointClearance));
    return corners;
}

std::vector<cv::Point2f> drawDecimalPoint(NumberInk& ink, Pen& pen, const RowLook& look) {
    if (look.glyphs == RowGlyphs::printedFont) {
        const DrawnChar drawn = drawFontChar(ink.lit, look.font, '.', cv::Point(cvRound(pen.x), cvRound(pen.baseline)),
                                             fontSizeFor(look.font, look.digitHeight));
        pen.x += drawn.advance + std::max(look.spacing, look.digitHeight * printedPointRoom);
        return cornersOf(drawn.ink);
    }
    return drawPointSegment(ink.lit, pen, look, 255.0 * look.pointInk);
}

void drawColon(NumberInk& ink, Pen& pen, const RowLook& look) {
    const double h = look.digitHeight;
    const double size = std::max(2.0, look.glyphs == RowGlyphs::drawnSegments ? look.segments.thickness : h * 0.11);
    const double slant = look.segments.slant;
    const double x = (pen.lastRight < 0 ? pen.x : pen.lastRight) + std::max(1.0, look.spacing * 0.5);
    for (double at : {0.3, 0.7}) {
        const double y = pen.top + h * at - size / 2;
        const std::vector<cv::Point2f> dot =
            slantedBox(x, y, size, size, pen.baseline, look.glyphs == RowGlyphs::drawnSegments ? slant : 0.0);
        fillQuad(ink.lit, dot);
        ink.chars.push_back({':', dot});
    }
    pen.x = x + size + std::max(1.0, look.spacing * 0.5) + look.spacing;
}

// Where a meter's small digits begin when no point stands before them: clear of all drawn so far (a slanted digit's
// top reaches past its cell, an unlit point into the gap), and the pen a little beyond, for their box's edge.
double startSmallDigits(const NumberInk& ink, Pen& pen, const RowLook& look) {
    double from = pen.x;
    for (const InkChar& c : ink.chars) {
        for (const cv::Point2f& p : c.corners) from = std::max(from, p.x + 1.0);
    }
    pen.x = from + std::max(2.0, look.spacing * 0.5);
    return from;
}

cv::Rect inkBox(const std::vector<const cv::Mat*>& masks, const cv::Rect& within) {
    cv::Rect box;
    for (const cv::Mat* m : masks) {
        const cv::Rect part = cv::boundingRect((*m)(within));
        if (!part.empty()) box = box.empty() ? part : box | part;
    }
    return box.empty() ? box : box + within.tl();
}

}  // namespace

NumberInk drawNumberInk(const std::string& text, const RowLook& look, int room) {
    if (look.pointHidden) {
        RowLook unpointed = look;
        unpointed.pointHidden = false;
        std::string shown = text;
        shown.erase(std::remove(shown.begin(), shown.end(), '.'), shown.end());
        return drawNumberInk(shown, unpointed, room);
    }
    const double h = look.digitHeight;
    const int unlitCells = look.ghosts ? look.unlitCells : 0;
    const cv::Size sheet(2 * room + cvRound((text.size() + unlitCells + 1) * cellsPerChar * h), 2 * room + cvRound(h * 1.5));
    NumberInk ink;
    ink.lit = cv::Mat::zeros(sheet, CV_8U);
    ink.dim = cv::Mat::zeros(sheet, CV_8U);
    ink.ghost = cv::Mat::zeros(sheet, CV_8U);
    Pen pen{static_cast<double>(room), static_cast<double>(room), room + h};
    const int faintZeros = look.faintZeros ? leadingZeroCount(text) : 0;
    int digits = 0;
    const int firstSmall = static_cast<int>(std::count_if(text.begin(), text.end(), ::isdigit)) - look.smallDigits;
    double decimalsFrom = -1;
    bool afterPoint = false;
    const bool hasPoint = text.find('.') != std::string::npos;  // clocks show no point
    // Printed digits have no point segments to leave unlit.
    const bool ghostPoints = look.ghostPoints && look.glyphs != RowGlyphs::printedFont;
    for (int i = 0; i < unlitCells; ++i) {
        drawDigit(ink, ink.ghost, '8', 1.0, pen, look);
        if (ghostPoints) drawPointSegment(ink.ghost, pen, look, 255.0);
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '-') {
            ink.chars.push_back({c, drawMinus(ink, pen, look)});
        } else if (c == '.') {
            ink.chars.push_back({c, drawDecimalPoint(ink, pen, look)});
            afterPoint = true;
            decimalsFrom = cv::boundingRect(ink.chars.back().corners).br().x + 1;
        } else {
            if (digits == look.colonAfter && !hasPoint) drawColon(ink, pen, look);
            const bool small = afterPoint || (look.smallDigits > 0 && digits >= firstSmall);
            if (small && decimalsFrom < 0) decimalsFrom = startSmallDigits(ink, pen, look);
            cv::Mat& target = digits < faintZeros ? ink.dim : ink.lit;
            ink.chars.push_back({c, drawDigit(ink, target, c, small ? look.decimalScale : 1.0, pen, look)});
            ++digits;
            // The cell's own point stays unlit unless the text lights it next.
            if (ghostPoints && (i + 1 == text.size() || text[i + 1] != '.')) drawPointSegment(ink.ghost, pen, look, 255.0);
        }
    }
    // Drawn segments always give their unlit ones; a look without ghosts does not show them.
    if (!look.ghosts) ink.ghost.setTo(0);
    const cv::Rect all(0, 0, sheet.width, sheet.height);
    ink.box = inkBox({&ink.lit, &ink.dim, &ink.ghost}, all);
    if (decimalsFrom >= 0 && !ink.box.empty()) {
        const int from = std::clamp(cvRound(decimalsFrom), 0, sheet.width - 1);
        const cv::Rect digits = inkBox({&ink.lit, &ink.ghost}, cv::Rect(from, 0, sheet.width - from, sheet.height));
        // From just after the point (or the digits before), so that a box around them leaves those outside.
        if (!digits.empty()) ink.decimals = cv::Rect(from, digits.y, digits.br().x - from, digits.height);
    }
    return ink;
}

}  // namespace readout::train
