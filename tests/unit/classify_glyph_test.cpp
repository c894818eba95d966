// Parts 6.1 and 6.2: the network contract at the classifier's call site, classifyGlyph and glyphChar.
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "classify/classify_glyph.h"
#include "classify/classify_image.h"
#include "glyphs/glyph_pair.h"
#include "support/fixture_networks.h"

namespace readout::testing {
namespace {

// cv::Point takes x first and pixelNetwork takes the row first; equal coordinates give the same
// pixel either way.
const cv::Point decidingPixel(12, 12);

// A glyph entry whose glyph image is white at the deciding pixel and black elsewhere; its complement
// image is black there and white elsewhere.
GlyphEntry brightAtDecidingPixel() {
    // One brighter pixel on a flat background is enough: after makeGlyphPair the two images hold
    // 255 and 0 at that place, which gives a network looking at this pixel alone two different
    // answers.
    cv::Mat crop(24, 24, CV_8UC1, cv::Scalar(50));
    crop.at<uchar>(decidingPixel) = 200;
    auto entry = makeGlyphPair(crop, cv::Rect(0, 0, 24, 24), false);
    EXPECT_TRUE(entry.has_value());
    EXPECT_EQ(entry->at(0).at<uchar>(decidingPixel), 255);
    EXPECT_EQ(entry->at(1).at<uchar>(decidingPixel), 0);
    return *entry;
}

// Loads a reading network and checks that it reads the two images of the entry as intended.
cv::dnn::Net loadReadings(const GlyphEntry& entry, Reading glyph, Reading complement, int classes = fixtureClasses) {
    // Both readings are checked through classifyImage before a test uses them, so a later failure
    // points at the choice made by classifyGlyph and not at the fixture. The glyph image, white at
    // the pixel, gets the first reading, and the complement gets the second.
    cv::dnn::Net net = loadNetwork(readingNetwork(decidingPixel, glyph, complement, classes));
    const ImageClass first = classifyImage(entry[0], net);
    const ImageClass second = classifyImage(entry[1], net);
    EXPECT_EQ(first.classIndex, glyph.classIndex);
    EXPECT_NEAR(first.probability, glyph.probability, 1e-5);
    EXPECT_EQ(second.classIndex, complement.classIndex);
    EXPECT_NEAR(second.probability, complement.probability, 1e-5);
    return net;
}

// The same images in the other order: a test that expects one answer for both orders shows that
// position plays no part in the choice.
std::vector<cv::Mat> reversed(const GlyphEntry& entry) { return {entry[1], entry[0]}; }

TEST(ClassifyGlyph, HigherProbabilityOfTwoCharactersWins) {
    const GlyphEntry entry = brightAtDecidingPixel();
    cv::dnn::Net net = loadReadings(entry, {3, 0.6}, {5, 0.9});
    EXPECT_EQ(classifyGlyph(entry, net), 5);
    EXPECT_EQ(classifyGlyph(reversed(entry), net), 5);

    // A lead of 0.01 must still decide, so there is no margin below which the first image would be
    // preferred.
    cv::dnn::Net close = loadReadings(entry, {6, 0.51}, {8, 0.5});
    EXPECT_EQ(classifyGlyph(entry, close), 6);
    EXPECT_EQ(classifyGlyph(reversed(entry), close), 6);
}

TEST(ClassifyGlyph, DecimalPointBeatsNoCharacterWhateverTheProbabilities) {
    const GlyphEntry entry = brightAtDecidingPixel();
    cv::dnn::Net net = loadReadings(entry, {10, 0.3}, {11, 0.99});
    EXPECT_EQ(classifyGlyph(entry, net), 10);
    EXPECT_EQ(classifyGlyph(reversed(entry), net), 10);
    // Follows the result through to the character: class 10 becomes the point.
    EXPECT_EQ(glyphChar(static_cast<float>(classifyGlyph(entry, net))), '.');

    // The point is a character: it beats no character at a higher probability, and competes with digits on its
    // probability.
    cv::dnn::Net sure = loadReadings(entry, {10, 0.9}, {11, 0.5});
    EXPECT_EQ(classifyGlyph(entry, sure), 10);
    EXPECT_EQ(classifyGlyph(reversed(entry), sure), 10);
    cv::dnn::Net digit = loadReadings(entry, {3, 0.2}, {10, 0.3});
    EXPECT_EQ(classifyGlyph(entry, digit), 10);
    EXPECT_EQ(classifyGlyph(reversed(entry), digit), 10);
}

TEST(ClassifyGlyph, DigitBeatsNoCharacterWhateverTheProbabilities) {
    const GlyphEntry entry = brightAtDecidingPixel();
    // With 12 classes the largest probability cannot be below 1/12, about 0.083, so 0.15 can still
    // win within its image: the other 0.85 spread evenly is about 0.077 each. Against 0.99 for no
    // character the digit must nevertheless be returned.
    cv::dnn::Net net = loadReadings(entry, {11, 0.99}, {3, 0.15});
    EXPECT_EQ(classifyGlyph(entry, net), 3);
    EXPECT_EQ(classifyGlyph(reversed(entry), net), 3);
}

TEST(ClassifyGlyph, OfTwoNoCharactersTheLowerProbabilityIsReturned) {
    const GlyphEntry entry = brightAtDecidingPixel();
    constexpr int classes = 13;  // 11 and 12 both mean no character
    // Two different reject classes let the returned index reveal which image was chosen: 12, at
    // 0.5, and not 11, at 0.9. Here the comparison runs the opposite way from the one between
    // characters.
    cv::dnn::Net net = loadReadings(entry, {11, 0.9}, {12, 0.5}, classes);
    EXPECT_EQ(classifyGlyph(entry, net), 12);
    EXPECT_EQ(classifyGlyph(reversed(entry), net), 12);
    // Callers can treat an index above the decimal point as no character, whichever reject class
    // it is.
    EXPECT_GT(classifyGlyph(entry, net), decimalPointClass);
}

TEST(ClassifyGlyph, ExactTieKeepsTheFirstImage) {
    const GlyphEntry entry = brightAtDecidingPixel();
    // Both readings near certainty: the two maxima are the same float.
    cv::dnn::Net certain = loadNetwork(pixelNetwork(decidingPixel.y, decidingPixel.x, 4, 7));
    const ImageClass glyph = classifyImage(entry[0], certain);
    const ImageClass complement = classifyImage(entry[1], certain);
    ASSERT_EQ(glyph.classIndex, 4);
    ASSERT_EQ(complement.classIndex, 7);
    // The tie rule is only exercised when the floats are exactly equal; with the slightest
    // difference the checks below would test the order of probabilities instead.
    ASSERT_EQ(glyph.probability, complement.probability) << "the fixture gives no exact tie";
    EXPECT_EQ(classifyGlyph(entry, certain), 4);
    EXPECT_EQ(classifyGlyph(reversed(entry), certain), 7);

    // A tie between two images that show no character: the first again.
    constexpr int classes = 13;
    // Near 1, floats are about 6e-8 apart, so 1 - 1e-12 becomes 1.0f in single precision and both
    // maxima can be equal. Class 12 comes first here and 11 first in the reversed list, so picking
    // the lower index would fail one of the two checks.
    cv::dnn::Net rejects = loadNetwork(readingNetwork(decidingPixel, {12, 1.0 - 1e-12}, {11, 1.0 - 1e-12}, classes));
    const ImageClass a = classifyImage(entry[0], rejects);
    const ImageClass b = classifyImage(entry[1], rejects);
    ASSERT_EQ(a.classIndex, 12);
    ASSERT_EQ(b.classIndex, 11);
    ASSERT_EQ(a.probability, b.probability) << "the fixture gives no exact tie";
    EXPECT_EQ(classifyGlyph(entry, rejects), 12);
    EXPECT_EQ(classifyGlyph(reversed(entry), rejects), 11);

    // The same image twice.
    EXPECT_EQ(classifyGlyph({entry[1], entry[1]}, certain), 7);
}

TEST(ClassifyGlyph, OneImageGivesItsOwnClass) {
    const GlyphEntry entry = brightAtDecidingPixel();
    cv::dnn::Net net = loadReadings(entry, {2, 0.7}, {11, 0.8});
    // With a single image there is nothing to compare, so its class comes back as it is, even when
    // it means no character.
    EXPECT_EQ(classifyGlyph({entry[0]}, net), 2);
    EXPECT_EQ(classifyGlyph({entry[1]}, net), 11);
}

TEST(ClassifyGlyph, EmptyListGivesNoCharacter) {
    // The network would name a digit for an image, so the result must come from the empty list
    // itself.
    cv::dnn::Net net = loadNetwork(constantNetwork(3));
    EXPECT_GT(classifyGlyph({}, net), decimalPointClass);
}

// A network over one pixel of the input whose argmax has two classes of exactly equal logits.
caffe::Network biasNetwork(const std::vector<float>& bias) {
    const int classes = static_cast<int>(bias.size());
    caffe::Network network;
    network.name = "bias";
    network.layers.push_back(caffe::inputLayer("data", {1, 1, 24, 24}));
    // The weights are value-initialised to zero, so the logits equal `bias` for any 24 x 24 image,
    // and equal entries in `bias` give equal probabilities.
    network.layers.push_back(caffe::innerProductLayer("fc", "data", "fc", classes,
                                                      {{classes, 24 * 24}, std::vector<float>(classes * 24 * 24)},
                                                      {{classes}, bias}));
    network.layers.push_back(caffe::softmaxLayer("prob", "fc", "prob"));
    return network;
}

TEST(ClassifyGlyph, EqualMaximaGiveTheLowestIndex) {
    std::vector<float> bias(fixtureClasses, 0.0f);
    // Classes 7 and 2 share the maximum at e^5 / (2 e^5 + 10), about 0.484 each with 12 classes. A
    // search that let a later equal value replace an earlier one would answer 7.
    bias[7] = 5.0f;
    bias[2] = 5.0f;
    cv::dnn::Net net = loadNetwork(biasNetwork(bias));
    const cv::Mat image(24, 24, CV_8UC1, cv::Scalar(90));
    EXPECT_EQ(classifyImage(image, net).classIndex, 2);
    EXPECT_EQ(classifyGlyph({image, image}, net), 2);
}

// A network that reads `brightClass` when pixel (12, 12) of the blob is above `level` in blob units, `darkClass`
// when below: logits +-20 x (x - level).
caffe::Network levelNetwork(double level, int brightClass, int darkClass) {
    const int classes = fixtureClasses;
    std::vector<float> weights(classes * 24 * 24, 0.0f);
    // The two classes in play have logits of at most 40 in size while x and level lie between -1
    // and 1, so -1000 keeps the others from winning.
    std::vector<float> bias(classes, -1000.0f);
    const int pixel = 12 * 24 + 12;
    // Weights lie in one row of 576 per class, and the pixel is element 12 x 24 + 12 = 300 of its
    // row.
    weights[brightClass * 24 * 24 + pixel] = 20.0f;
    weights[darkClass * 24 * 24 + pixel] = -20.0f;
    bias[brightClass] = static_cast<float>(-20.0 * level);
    bias[darkClass] = static_cast<float>(20.0 * level);
    caffe::Network network;
    network.name = "level";
    network.layers.push_back(caffe::inputLayer("data", {1, 1, 24, 24}));
    network.layers.push_back(caffe::innerProductLayer("fc", "data", "fc", classes,
                                                      {{classes, 24 * 24}, weights}, {{classes}, bias}));
    network.layers.push_back(caffe::softmaxLayer("prob", "fc", "prob"));
    return network;
}

TEST(ClassifyGlyph, BlobMapsPixelValuesToMinusOneToOne) {
    const auto uniform = [](int v) { return cv::Mat(24, 24, CV_8UC1, cv::Scalar(v)); };
    // (v - 127.5) / 127.5 crosses 0 between 127 and 128 ...
    cv::dnn::Net middle = loadNetwork(levelNetwork(0.0, 1, 2));
    EXPECT_EQ(classifyGlyph({uniform(127)}, middle), 2);
    EXPECT_EQ(classifyGlyph({uniform(128)}, middle), 1);
    // ... 0.5 between 191 and 192 (191.25) ...
    cv::dnn::Net half = loadNetwork(levelNetwork(0.5, 1, 2));
    // Traced: 191 maps to 0.498, so the bright logit is 20 x (0.498 - 0.5) = -0.04 and the dark
    // one +0.04. 192 maps to 0.506 and gives +0.12 against -0.12, so the answer flips.
    EXPECT_EQ(classifyGlyph({uniform(191)}, half), 2);
    EXPECT_EQ(classifyGlyph({uniform(192)}, half), 1);
    // ... -0.9 between 12 and 13 (12.75), and 0 and 255 are -1 and +1.
    cv::dnn::Net low = loadNetwork(levelNetwork(-0.9, 1, 2));
    EXPECT_EQ(classifyGlyph({uniform(12)}, low), 2);
    EXPECT_EQ(classifyGlyph({uniform(13)}, low), 1);
    cv::dnn::Net top = loadNetwork(levelNetwork(0.999, 1, 2));
    // 254 maps to 126.5 / 127.5 = 0.992, still below 0.999, so only 255 may reach the bright
    // class. The pair below mirrors this at the dark end.
    EXPECT_EQ(classifyGlyph({uniform(254)}, top), 2);
    EXPECT_EQ(classifyGlyph({uniform(255)}, top), 1);
    cv::dnn::Net bottom = loadNetwork(levelNetwork(-0.999, 1, 2));
    EXPECT_EQ(classifyGlyph({uniform(0)}, bottom), 2);
    EXPECT_EQ(classifyGlyph({uniform(1)}, bottom), 1);
}

TEST(ClassifyGlyph, ImageOfAnotherSizeRaises) {
    cv::dnn::Net net = loadNetwork(constantNetwork(3));
    // 20 rows instead of 24: the image must be refused, not resized to fit the network's input.
    const cv::Mat wrong(20, 24, CV_8UC1, cv::Scalar(0));
    EXPECT_THROW(classifyGlyph({wrong}, net), cv::Exception);
}

TEST(ClassifyGlyph, OutputOfMoreThanTwoDimensionsRaises) {
    // A 24 x 24 convolution gives "prob" the shape 1 x 12 x 1 x 1: not the contract's one-row matrix.
    caffe::Network network;
    network.name = "four-dimensional";
    network.layers.push_back(caffe::inputLayer("data", {1, 1, 24, 24}));
    // A kernel as large as the image fits at one position, (24 - 24) / 1 + 1 = 1, so each class
    // becomes a 1 x 1 channel. The zero weights do not matter, since the test is about the shape.
    network.layers.push_back(caffe::convolutionLayer("conv", "data", "conv", fixtureClasses, 24, 1, 0,
                                                     {{fixtureClasses, 1, 24, 24},
                                                      std::vector<float>(fixtureClasses * 24 * 24, 0.0f)},
                                                     {{fixtureClasses}, std::vector<float>(fixtureClasses, 0.0f)}));
    network.layers.push_back(caffe::softmaxLayer("prob", "conv", "prob"));
    // Loading stands outside the EXPECT_THROW: the network itself is valid, and the exception has
    // to come from classifyGlyph.
    cv::dnn::Net net = loadNetwork(network);
    const cv::Mat image(24, 24, CV_8UC1, cv::Scalar(0));
    EXPECT_THROW(classifyGlyph({image, image}, net), cv::Exception);
}

TEST(GlyphChar, MapsClassIndicesToCharacters) {
    // Covers both ends of the digits and the step from 9 to the point.
    EXPECT_EQ(glyphChar(0.0f), '0');
    EXPECT_EQ(glyphChar(1.0f), '1');
    EXPECT_EQ(glyphChar(5.0f), '5');
    EXPECT_EQ(glyphChar(9.0f), '9');
    EXPECT_EQ(glyphChar(10.0f), '.');
}

}  // namespace
}  // namespace readout::testing
