#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace readout::train {

enum class FontKind { sevenSegment, fourteenSegment, printed };

// The font files of one kind from the installed Debian font packages, in a fixed order.
const std::vector<std::string>& fontFiles(FontKind kind);

struct DrawnChar {
    cv::Rect ink;  // the drawn pixels' box in the mask; empty when the character has no ink
    int advance;   // where the next character starts, from origin.x
};

// Draws one character of a font into an 8-bit mask (255 covered, anti-aliased) with its baseline's left end at
// origin and the given pixel height. Pixels outside the mask are dropped.
DrawnChar drawFontChar(cv::Mat& mask, const std::string& fontFile, char symbol, cv::Point origin, int height);

// The same for a string, character after character; returns each character's drawing.
std::vector<DrawnChar> drawFontText(cv::Mat& mask, const std::string& fontFile, const std::string& text,
                                    cv::Point origin, int height, int spacing);

}  // namespace readout::train
