/*
 * Finds font files by folder and name prefix, and draws characters from them into a mask. Each
 * character is rendered alone in a padded tile, merged into the mask, and measured on the tile.
 * Strings are drawn by moving the origin on by each returned advance plus the spacing. Font lists
 * are built once per process, while loaded faces are cached per thread.
 */
#include "render_text.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include <opencv2/freetype.hpp>
#include <opencv2/imgproc.hpp>

namespace readout::train {

namespace {

constexpr const char* fontRoot = "/usr/share/fonts/truetype";
constexpr int inkThreshold = 40;  // anti-aliased edge pixels fainter than this do not widen a box

std::vector<std::string> listFonts(const std::string& folder, const std::vector<std::string>& prefixes) {
    std::vector<std::string> files;
    std::error_code error;
    // With the error argument, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(fontRoot) + "/" + folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".ttf") continue;
        for (const std::string& prefix : prefixes) {
            if (name.rfind(prefix, 0) == 0) files.push_back(entry.path().string());
        }
    }
    // Directory order is unspecified; sorting keeps an index into the list pointing at the same
    // font on each run.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> printedFonts() {
    std::vector<std::string> files = listFonts("dejavu", {"DejaVuSans", "DejaVuSerif"});
    for (const char* folder : {"liberation", "freefont"}) {
        // The empty prefix matches any name, so the folder's .ttf files are all taken.
        const std::vector<std::string> more = listFonts(folder, {""});
        files.insert(files.end(), more.begin(), more.end());
    }
    return files;
}

// FreeType faces are not shared between threads.
cv::freetype::FreeType2& face(const std::string& fontFile) {
    // Owns the faces until the thread ends, so the returned reference must not be handed to
    // another thread.
    thread_local std::map<std::string, cv::Ptr<cv::freetype::FreeType2>> faces;
    cv::Ptr<cv::freetype::FreeType2>& f = faces[fontFile];
    if (!f) {
        f = cv::freetype::createFreeType2();
        f->loadFontData(fontFile, 0);
    }
    return *f;
}

}  // namespace

const std::vector<std::string>& fontFiles(FontKind kind) {
    static const std::vector<std::string> seven = listFonts("dseg", {"DSEG7"});
    static const std::vector<std::string> fourteen = listFonts("dseg", {"DSEG14"});
    static const std::vector<std::string> printed = printedFonts();
    switch (kind) {
        case FontKind::sevenSegment: return seven;
        case FontKind::fourteenSegment: return fourteen;
        default: return printed;
    }
}

DrawnChar drawFontChar(cv::Mat& mask, const std::string& fontFile, char symbol, cv::Point origin, int height) {
    cv::freetype::FreeType2& f = face(fontFile);
    const std::string text(1, symbol);
    int baseline = 0;
    const cv::Size size = f.getTextSize(text, height, -1, &baseline);
    // FreeType draws only into 3-channel images: draw into a tile, then take one channel.
    const int pad = height;
    // A space's size can come out negative.
    cv::Mat tile(std::max(size.height, height) + 2 * pad, std::max(size.width, 0) + 2 * pad, CV_8UC3,
                 cv::Scalar::all(0));
    // The padding of one height leaves room for descenders below the baseline and for ink that
    // overhangs the sides.
    const cv::Point tileOrigin(pad, tile.rows - pad);
    f.putText(tile, text, tileOrigin, height, cv::Scalar::all(255), -1, cv::LINE_AA, true);
    cv::Mat ink;
    cv::extractChannel(tile, ink, 0);

    // Maps tile to mask coordinates. For origin (100, 200), height 40 and a glyph no taller than
    // that, tileOrigin is (40, 80) and shift is (60, 120).
    const cv::Point shift = origin - tileOrigin;
    const cv::Rect onMask = cv::Rect(shift, ink.size()) & cv::Rect(0, 0, mask.cols, mask.rows);
    if (!onMask.empty()) {
        cv::Mat target = mask(onMask);
        // Keeps the stronger ink, so a tile's black padding does not erase characters already
        // drawn beside it.
        cv::max(target, ink(onMask - shift), target);
    }
    cv::Mat strong = ink > inkThreshold;
    // Measured on the tile, so neighbours' ink does not count, but pixels cut off at the mask's
    // edge do. An empty box is left unshifted.
    cv::Rect box = cv::boundingRect(strong);
    if (!box.empty()) box += shift;
    // The minimum of a quarter height lets a space move the text on: at least 10 pixels at height
    // 40.
    return {box, std::max(size.width, height / 4)};
}

std::vector<DrawnChar> drawFontText(cv::Mat& mask, const std::string& fontFile, const std::string& text,
                                    cv::Point origin, int height, int spacing) {
    std::vector<DrawnChar> drawn;
    for (char symbol : text) {
        drawn.push_back(drawFontChar(mask, fontFile, symbol, origin, height));
        origin.x += drawn.back().advance + spacing;
    }
    return drawn;
}

}  // namespace readout::train
