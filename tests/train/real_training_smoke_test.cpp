// Learning from real photos end to end, on a few drawn ones: rows harvested through their labels, the recogniser
// and the finder trained on them, the scorer fitted on the validation part, and the folder opened as a reader's.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include "finder_trainer.h"
#include "learned_models.h"
#include "recogniser_trainer.h"
#include "rows/harvested_rows.h"
#include "rows/render_row.h"
#include "rows/row_harvest.h"
#include "scorer_trainer.h"
#include "support/fixture_networks.h"

namespace readout::train {
namespace {

// Rendered rows as crops labelled exactly, and the same rows set in larger photos labelled by their whole part
// (those with a point), half of each in the validation part.
std::string writeRealFolder() {
    const std::string folder = readout::testing::temporaryFolder();
    std::ofstream labels(folder + "/labels.tsv");
    labels << "path\texpected\tmode\tsource\n";
    std::ofstream(folder + "/boxes.tsv") << "path\twidth\theight\trow\tindex\tchar\tx\ty\tw\th\n";
    int held = 0, trained = 0;
    for (uint64_t seed = 0; held < 4 || trained < 4; ++seed) {
        const RowSample row = renderRow(seed);
        const size_t point = row.text.find('.');
        if (row.text.empty() || point == 0 || point == std::string::npos || row.text.back() == '.') continue;
        const std::string crop = "crop-" + std::to_string(seed) + ".png", photo = "pump-" + std::to_string(seed) + ".png";
        (heldOut(crop) ? held : trained) += 1;
        cv::imwrite(folder + "/" + crop, row.image);
        cv::Mat wide(row.image.rows * 3, row.image.cols + 40, CV_8U, cv::mean(row.image));
        row.image.copyTo(wide(cv::Rect(20, row.image.rows, row.image.cols, row.image.rows)));
        cv::imwrite(folder + "/" + photo, wide);
        labels << crop << "\t" << row.text << "\texact\tcrops\n";
        labels << photo << "\t" << std::stoi("0" + row.text.substr(0, point)) << "\twhole-litres\tpumps\n";
    }
    return folder;
}

TEST(RealTraining, HarvestsTrainsEveryModelAndWritesAFolderTheReaderOpens) {
    const std::string real = writeRealFolder();
    const std::string models = readout::testing::temporaryFolder();
    std::ostringstream log;
    const std::string shipped = std::string(READOUT_SOURCE_DIR) + "/models";
    const int harvested = harvestRows({real, "", ""}, shipped, models + "/harvested.tsv", 2, log);
    EXPECT_EQ(static_cast<int>(readHarvestedRows(models + "/harvested.tsv").size()), harvested);
    EXPECT_NE(log.str().find("harvested pumps: "), std::string::npos) << log.str();

    RecogniserTrainerOptions recogniser;
    recogniser.renderedRows = 48;
    recogniser.realRows = 48;
    recogniser.validationRows = 16;
    recogniser.real = {real, models + "/harvested.tsv", ""};
    recogniser.training.epochs = 1;
    recogniser.output = models;
    ASSERT_TRUE(runRecogniserTrainer(recogniser, log)) << log.str();
    EXPECT_NE(log.str().find("crops exact"), std::string::npos) << "each source validates apart";

    FinderTrainerOptions finder;
    finder.renderedFronts = 4;
    finder.realExamples = 4;
    finder.validationFronts = 2;
    finder.real = recogniser.real;
    finder.training.epochs = 1;
    finder.output = models;
    ASSERT_TRUE(runFinderTrainer(finder, log)) << log.str();

    ScorerTrainerOptions scorer;
    scorer.real = recogniser.real;
    scorer.models = scorer.output = models;
    ASSERT_TRUE(runScorerTrainer(scorer, log)) << log.str();
    EXPECT_NE(log.str().find("validation, out of fold"), std::string::npos) << log.str();

    reader::LearnedModels opened;
    std::string error;
    ASSERT_TRUE(reader::loadLearnedModels(models, opened, error)) << error;
    EXPECT_EQ(opened.scorer.weights.size(), reader::readingFeatureNames.size());
    EXPECT_FALSE(opened.finder.empty());
}

}  // namespace
}  // namespace readout::train
