/*
 * Classifies each rendering of a glyph and ranks the results on one signed scale, whose top entry
 * gives the class.
 */
#include "classify/classify_glyph.h"

#include <algorithm>

#include "classify/classify_image.h"
#include "common/arithmetic.h"

namespace readout {

namespace {

struct GlyphScore {
    int classIndex;
    float score;  // probability for a character, negated probability for no character
};

}  // namespace

int classifyGlyph(const std::vector<cv::Mat>& images, cv::dnn::Net& net) {
    std::vector<GlyphScore> scores;
    scores.reserve(images.size());
    for (const cv::Mat& image : images) {
        const ImageClass result = classifyImage(image, net);
        // Negation puts characters above rejects: a digit at 0.4 beats a reject at 0.9, scored
        // -0.9. Among rejects alone, the least probable ranks first.
        const bool isCharacter = result.classIndex <= decimalPointClass;
        scores.push_back({result.classIndex, isCharacter ? result.probability : -result.probability});
    }
    if (scores.empty()) return firstRejectClass;
    // Stability keeps the earlier image ahead on equal scores.
    std::stable_sort(scores.begin(), scores.end(),
                     [](const GlyphScore& a, const GlyphScore& b) { return a.score > b.score; });
    return scores.front().classIndex;
}

char glyphChar(float classIndex) {
    if (classIndex == 10.0f) return '.';
    return static_cast<char>('0' + truncateToInt(classIndex));
}

}  // namespace readout
