/*
 * Tests the images made from a digit window for the reader. A scene is drawn, readDigitWindow
 * measures its display at the known place, so that finding the window plays no part, and
 * windowVariants or spareVariants turn the result into images. lookAt then measures those images
 * again with the scan's own tools, and the digits must have the wanted height, stand upright and
 * level, and be dark on light whatever the scene looked like.
 */
#include "window_variants.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "contrast.h"
#include "digit_layout.h"
#include "ink.h"
#include "slant.h"
#include "support/meter_scenes.h"

namespace readout::scan {
namespace {

// The slant stays 0 when no row is found, which would pass as upright, so layout.found has to be
// checked before it.
struct Look {
    DigitLayout layout;
    double slant = 0.0;
    int median = 0;
};

// How the digits of a variant look, measured as the variant is (no scaling).
Look lookAt(const cv::Mat& variant) {
    // Blur and joining size follow the variant's own height, so the lengths come out in its pixels
    // and can be compared with the target height directly.
    const cv::Mat mask = inkMask(divideByBlur(variant, variant.rows / 2.0), variant.rows / 16);
    Look look;
    look.layout = measureDigits(mask);
    // Only the band is used, so ink outside the row cannot sway the angle.
    if (look.layout.found) look.slant = estimateSlant(mask(look.layout.band));
    look.median = groundLevel(variant);
    return look;
}

TEST(WindowVariants, DigitsComeOutUprightDarkAndAboutFortyPixelsHigh) {
    struct Case {
        int height;
        double tilt, slant, squash;
        bool light;
    };
    // The cases mix large and small digits, tilts both ways, slant, squash and light ink.
    const Case cases[] = {
        {60, 0, 0, 1.0, false}, {110, 8, 0, 1.0, false}, {45, -6, 12, 1.0, true},
        {30, 3, 0, 1.8, false}, {90, 0, 9, 1.0, true},
    };
    for (const Case& c : cases) {
        testing::MeterScene scene;
        scene.text = "40725";
        scene.photo = cv::Size(1000, 600);
        scene.digitHeight = c.height;
        scene.tiltDegrees = c.tilt;
        scene.slantDegrees = c.slant;
        scene.squash = c.squash;
        scene.lightDigits = c.light;
        DigitWindow digits;
        ASSERT_TRUE(readDigitWindow(testing::renderMeterScene(scene), {meterWindow(scene), "patch", 1.0}, digits));
        EXPECT_EQ(digits.lightDigits, c.light) << c.height;
        const std::vector<Variant> variants = windowVariants(digits, 2);
        ASSERT_FALSE(variants.empty()) << c.height;
        EXPECT_LE(variants.size(), static_cast<size_t>(windowVariantLimit));
        for (const Variant& variant : variants) {
            // The window number passed in comes back in each variant, as the link to its window.
            EXPECT_EQ(variant.window, 2);
            // This is the height of the digits in the photo, not in the variant: about 110 for the
            // second case, while the image itself is held to targetDigitHeight below.
            EXPECT_NEAR(variant.digitHeight, c.height, 0.15 * c.height) << variant.name;
            const Look look = lookAt(variant.image);
            ASSERT_TRUE(look.layout.found) << variant.name << " " << c.height;
            // A miscount by one digit is accepted.
            EXPECT_NEAR(look.layout.digits, 5, 1) << variant.name << " " << c.height;
            EXPECT_NEAR(look.layout.height, targetDigitHeight, 0.15 * targetDigitHeight) << variant.name;
            // Ordinary digits pass this anyway; the case with squash 1.8 passes only if the
            // variant was narrowed.
            EXPECT_LT(look.layout.width, 0.75 * look.layout.height) << variant.name << " squash " << c.squash;
            EXPECT_NEAR(look.layout.tiltDegrees, 0.0, 2.0) << variant.name << " tilt " << c.tilt;
            EXPECT_NEAR(look.slant, 0.0, 3.0) << variant.name << " slant " << c.slant;
            // Holds for the scenes with light digits too, so those have to be inverted.
            EXPECT_GT(look.median, 128) << variant.name << ": the ground is light";
        }
    }
}

TEST(SpareVariants, ReadTheRowAtTheOtherHeights) {
    testing::MeterScene scene;
    scene.text = "40725";
    scene.photo = cv::Size(1000, 600);
    scene.digitHeight = 70;
    scene.tiltDegrees = 4;
    DigitWindow digits;
    ASSERT_TRUE(readDigitWindow(testing::renderMeterScene(scene), {meterWindow(scene), "patch", 1.0}, digits));
    const std::vector<Variant> spare = spareVariants(digits, 0);
    // One variant for each spare height, in the order of spareDigitHeights, as the loop pairs them
    // by index.
    ASSERT_EQ(spare.size(), std::size(spareDigitHeights));
    for (size_t i = 0; i < spare.size(); ++i) {
        const Look look = lookAt(spare[i].image);
        ASSERT_TRUE(look.layout.found) << spare[i].name;
        EXPECT_NEAR(look.layout.height, spareDigitHeights[i], 0.15 * spareDigitHeights[i]) << spare[i].name;
        EXPECT_NEAR(look.layout.digits, 5, 1) << spare[i].name;
    }
}

TEST(WindowVariants, AreTheSameEveryTime) {
    testing::MeterScene scene;
    scene.tiltDegrees = 5;
    scene.slantDegrees = 8;
    const cv::Mat gray = testing::renderMeterScene(scene);
    // The window is measured twice from the same photo, so both the measuring and the making of
    // variants must repeat exactly.
    DigitWindow once, again;
    ASSERT_TRUE(readDigitWindow(gray, {meterWindow(scene), "patch", 1.0}, once));
    ASSERT_TRUE(readDigitWindow(gray, {meterWindow(scene), "patch", 1.0}, again));
    const std::vector<Variant> first = windowVariants(once, 1);
    const std::vector<Variant> second = windowVariants(again, 1);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].name, second[i].name);
        // Has to stop on a mismatch, because cv::norm throws for images of different sizes.
        ASSERT_EQ(first[i].image.size(), second[i].image.size());
        EXPECT_EQ(cv::norm(first[i].image, second[i].image, cv::NORM_INF), 0.0);
    }
}

}  // namespace
}  // namespace readout::scan
