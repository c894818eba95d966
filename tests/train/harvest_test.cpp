/*
 * Checks the labelled samples harvested from one fixed scene. Both tests pass a network that
 * always answers "no character", so the labels must come from the scene's own characters and not
 * from what the network reads. The samples are then sorted by their source: one test looks for the
 * expected classes in each, the other compares candidates with their inverted twins.
 */
#include "harvest.h"

#include <gtest/gtest.h>

#include <set>

#include "segment_scene.h"
#include "support/fixture_networks.h"

namespace readout::train {
namespace {

TEST(HarvestScene, LabelsTheImagesOfEveryStageByTheCharacterUnderThem) {
    const Scene scene = segmentScene();
    // A network that reads nothing: candidates are accepted by their labels, and no split gets a vote.
    cv::dnn::Net net = readout::testing::loadNetwork(readout::testing::constantNetwork(noCharacterClass));
    const std::vector<Sample> samples = harvestScene(scene, 17, net, true);

    // Sets drop repeats, so each count below is 1 if the class turned up at all, however many
    // samples carry it.
    std::set<int> candidateLabels, glyphLabels, complementLabels;
    for (const Sample& s : samples) {
        EXPECT_EQ(s.scene, 17);
        EXPECT_GE(s.label, 0);
        EXPECT_LT(s.label, classCount);
        if (s.source == SampleSource::candidate) candidateLabels.insert(s.label);
        if (s.source == SampleSource::glyph) glyphLabels.insert(s.label);
        if (s.source == SampleSource::complement) complementLabels.insert(s.label);
    }
    EXPECT_EQ(candidateLabels.count(4), 1u);
    EXPECT_EQ(candidateLabels.count(0), 1u);
    EXPECT_EQ(candidateLabels.count(7), 1u);
    for (int label : {4, pointClass, 0, 7}) {
        EXPECT_EQ(glyphLabels.count(label), 1u) << label;
        EXPECT_EQ(complementLabels.count(label), 1u) << label;
    }
}

TEST(HarvestScene, RecordsBothPolaritiesOfEveryCandidate) {
    const Scene scene = segmentScene();
    cv::dnn::Net net = readout::testing::loadNetwork(readout::testing::constantNetwork(noCharacterClass));
    const std::vector<Sample> samples = harvestScene(scene, 0, net, true);
    std::vector<const Sample*> plain, inverted;
    for (const Sample& s : samples) {
        if (s.source == SampleSource::candidate) plain.push_back(&s);
        if (s.source == SampleSource::invertedCandidate) inverted.push_back(&s);
    }
    // Stops the test here because the loop indexes both lists by i, and an empty list would let it
    // pass without comparing anything.
    ASSERT_EQ(plain.size(), inverted.size());
    ASSERT_FALSE(plain.empty());
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(plain[i]->label, inverted[i]->label);
        // The inverted crop is 255 - v inside the crop; the centring columns are black in both.
        const int centre = imageSide / 2 * imageSide + imageSide / 2;
        // The middle pixel is used because it lies in the crop and not in the centring columns,
        // where black plus black would give 0. A level of 200 must pair with 55.
        EXPECT_EQ(plain[i]->pixels[centre] + inverted[i]->pixels[centre], 255);
    }
}

}  // namespace
}  // namespace readout::train
