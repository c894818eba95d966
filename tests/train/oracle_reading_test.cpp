#include "oracle_reading.h"

#include <gtest/gtest.h>

#include "segment_scene.h"

namespace readout::train {
namespace {

TEST(OracleReading, ReadsACleanSceneWhole) {
    EXPECT_EQ(oracleReading(segmentScene()), "4.07");
}

TEST(OracleReading, ReadsNothingWhereNoCharacterIsLabelled) {
    Scene scene = segmentScene();
    scene.chars.clear();  // the same pixels, but nothing in them is a character
    EXPECT_EQ(oracleReading(scene), "");
}

TEST(OracleReading, DropsAPointTheLabelsDoNotKnow) {
    Scene scene = segmentScene();
    scene.chars.pop_back();  // the point
    EXPECT_EQ(oracleReading(scene), "407");
}

}  // namespace
}  // namespace readout::train
