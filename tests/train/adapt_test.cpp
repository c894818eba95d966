// Adapting the learned reader to a user's photos: the starting recogniser taken into libtorch as OpenCV reads it,
// the folds, what the command refuses, and a small adaptation that writes a folder the reader opens, the same
// twice for one seed.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include "adapt_command.h"
#include "export_check.h"
#include "folds.h"
#include "forward_plane.h"
#include "learned_models.h"
#include "row_alphabet.h"
#include "row_input.h"
#include "row_recogniser.h"
#include "rows/render_row.h"
#include "conv_stages.h"
#include "scrambled_batch_norms.h"
#include "starting_networks.h"
#include "support/fixture_networks.h"
#include "support/row_networks.h"

namespace readout::train {
namespace {

namespace fs = std::filesystem;

const std::string shippedModels = std::string(READOUT_SOURCE_DIR) + "/models";

// Runs one plane through a module and returns the output as a single row. The input must be
// continuous CV_32F, because from_blob wraps its memory without copying or checking it. The result
// is made contiguous so that it can be read in order, and cloned because the tensor that owns the
// memory ends with this function. The module is left in evaluation mode.
cv::Mat outputOf(torch::nn::Module& net, const std::function<torch::Tensor(torch::Tensor)>& forward,
                 const cv::Mat& input) {
    torch::NoGradGuard noGrad;
    net.eval();
    const torch::Tensor out =
        forward(torch::from_blob(const_cast<float*>(input.ptr<float>()), {1, 1, input.rows, input.cols})).contiguous();
    return cv::Mat(1, static_cast<int>(out.numel()), CV_32F, out.data_ptr<float>()).clone();
}

TEST(StartingRecogniser, ComputesWhatOpenCVComputesOfTheFolderAsATrainedNetworkWithItsNormalisationDoes) {
    torch::manual_seed(5);
    RowNet trained;
    // Fresh batch normalisation has running means of 0 and variances of 1, which would hide
    // mistakes in folding it into the convolutions. Altered statistics make such mistakes show in
    // the output.
    scrambleBatchNorms(trained->features);
    trained->eval();
    const std::string folder = readout::testing::temporaryFolder();
    caffe::writeNetwork(exportRowNetwork(trained), folder + "/" + reader::recogniserDescription,
                        folder + "/" + reader::recogniserWeights);
    RowNet start = startingRecogniser(folder);
    cv::dnn::Net opencv;
    std::string error;
    ASSERT_TRUE(reader::loadRowRecogniser(folder, opencv, error)) << error;
    // Two widths show that the agreement does not depend on the row's length; the height is fixed
    // by the reader.
    for (int width : {36, 140}) {
        const cv::Mat row = randomCheckInput({width, reader::rowHeight}, 11);
        // Softmax is applied to both libtorch outputs because the network in the folder, as OpenCV
        // runs it, already gives probabilities.
        const cv::Mat want =
            outputOf(*trained, [&](torch::Tensor x) { return torch::softmax(trained->forward(x), 1); }, row);
        const cv::Mat got = outputOf(*start, [&](torch::Tensor x) { return torch::softmax(start->forward(x), 1); }, row);
        const cv::Mat read = reader::forwardPlane(row, opencv);
        // The loaded network is compared with the trained one first and with OpenCV's reading
        // next, so a failure tells which side differs. The largest single difference counts, not
        // an average.
        EXPECT_LT(cv::norm(got, want, cv::NORM_INF), 1e-4) << width;
        EXPECT_LT(cv::norm(got, cv::Mat(1, static_cast<int>(read.total()), CV_32F, const_cast<float*>(read.ptr<float>())),
                           cv::NORM_INF),
                  1e-4)
            << width;
    }
    // Trained on from there, its normalisation keeps the statistics it was loaded with.
    start->train();
    // This has to follow train(), which switches the submodules to training mode as well; in the
    // other order the normalisation would update its statistics again.
    holdNormalisation(start->features);
    EXPECT_FALSE(start->features->children()[1]->is_training());
}

// The folder holds a network of a different structure. The error must begin with the folder's
// path, so a user knows which models were refused, and must mention the layer kind that did not
// fit.
TEST(StartingRecogniser, RefusesARecogniserOfAnotherMake) {
    const std::string folder = readout::testing::writeRowModelFolder(readout::testing::inkColumnNetwork('5'));
    try {
        startingRecogniser(folder);
        FAIL() << "a recogniser of another make was taken";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("conv"), std::string::npos) << e.what();
        // rfind with position 0 can match only at the start, so this checks a prefix.
        EXPECT_EQ(std::string(e.what()).rfind(folder + ": ", 0), 0u) << e.what();
    }
}

// Counts that 5 does not divide are included: 7 photos must give folds of 2, 2, 1, 1 and 1 in some
// order. The same seed must repeat the split exactly and another seed must change it.
TEST(Folds, SplitThePhotosEvenlyTheSameForASeed) {
    for (size_t count : {5u, 7u, 20u, 29u}) {
        const std::vector<int> folds = foldsOf(count, 5, 3);
        std::vector<int> sizes(5);
        // at() throws for a fold number outside 0 to 4, so a bad number fails the test instead of
        // writing past the vector.
        for (int f : folds) ++sizes.at(static_cast<size_t>(f));
        EXPECT_LE(*std::max_element(sizes.begin(), sizes.end()) - *std::min_element(sizes.begin(), sizes.end()), 1)
            << count;
        EXPECT_EQ(folds, foldsOf(count, 5, 3));
    }
    EXPECT_NE(foldsOf(20, 5, 3), foldsOf(20, 5, 4));
}

// count rendered number rows as crops labelled exactly, and as many set in wider photos, listed in labels.tsv;
// extra lines are added as they are.
std::string writeUserPhotos(int count, const std::string& extraLines = "") {
    const std::string folder = readout::testing::temporaryFolder();
    std::ofstream labels(folder + "/labels.tsv");
    labels << "path\texpected\n";
    int written = 0;
    for (uint64_t seed = 100; written < count; ++seed) {
        const RowSample row = renderRow(seed);
        // Rows that are short, begin or end with a point, or begin with a minus sign are passed
        // over. The seed still moves on, so the photos chosen are the same in each call.
        if (row.text.size() < 3 || row.text.front() == '.' || row.text.back() == '.' || row.text.front() == '-') continue;
        const std::string crop = "crop-" + std::to_string(seed) + ".png", photo = "photo-" + std::to_string(seed) + ".png";
        cv::imwrite(folder + "/" + crop, row.image);
        // The background takes the row's mean grey. The row sits in the middle: 1.5 row heights
        // above and below it make 4, and half a width on each side makes 2.
        cv::Mat wide(row.image.rows * 4, row.image.cols * 2, CV_8U, cv::mean(row.image));
        row.image.copyTo(wide(cv::Rect(row.image.cols / 2, row.image.rows * 3 / 2, row.image.cols, row.image.rows)));
        cv::imwrite(folder + "/" + photo, wide);
        labels << crop << "\t" << row.text << "\n" << photo << "\t" << row.text << "\n";
        // Each row yields a crop and a photo with the same label, so an odd count is rounded up: 5
        // writes 6 files.
        written += 2;
    }
    labels << extraLines;
    return folder;
}

// A recipe of a few steps: the command's every stage, in seconds.
AdaptOptions smallAdaptation(const std::string& photos, const std::string& output) {
    AdaptOptions options;
    options.labels = photos + "/labels.tsv";
    options.output = output;
    options.start = shippedModels;
    options.threads = 2;
    options.recipe.recogniserEpochs = 1;
    options.recipe.userRows = 32;
    options.recipe.realRows = 0;
    options.recipe.renderedRows = 16;
    options.recipe.warmUpSteps = 1;
    return options;
}

// Whatever the folder holds beside output: nothing is left behind by a run that fails.
std::vector<std::string> siblingsOf(const fs::path& output) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(output.parent_path()))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted to let two listings be compared. The
    // output folder itself is listed when it exists.
    std::sort(names.begin(), names.end());
    return names;
}

// One case each for a malformed label line, too few usable photos and an output folder that
// already exists. In the second, two of the six listed files cannot be used, which leaves 4, one
// short of the minimum. After each refusal the parent folder must list the same names as before.
TEST(Adapt, RefusesWhatItCannotLearnFromNamingWhyAndWritesNothing) {
    const struct {
        std::string extraLines;
        int photos;
        bool outputExists;
        std::string error;
    } cases[] = {
        {"x.png\n", 6, false, "labels.tsv: line 8: has 1 columns, the header 2"},
        {"gone.png\t123\nnot-an-image.png\t456\n", 4, false, "4 usable photos; adapting needs at least 5"},
        {"", 6, true, "exists: name another folder, or --force to replace it"},
    };
    for (const auto& c : cases) {
        const std::string photos = writeUserPhotos(c.photos, c.extraLines);
        // Written in each case but labelled only in the second. The temporary stream closes at the
        // end of the statement, so the file is complete before the run starts.
        std::ofstream(photos + "/not-an-image.png") << "not an image";
        const fs::path output = fs::path(readout::testing::temporaryFolder()) / "adapted";
        // The inner folder marks the existing output: if it is still there afterwards, the refused
        // run did not replace the contents.
        if (c.outputExists) fs::create_directories(output / "kept");
        const std::vector<std::string> before = siblingsOf(output);
        std::ostringstream log;
        try {
            runAdapt(smallAdaptation(photos, output.string()), log);
            // Records the failure without leaving the test, so the folder checks below still run
            // for this case.
            ADD_FAILURE() << "adapted all the same: " << c.error;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        EXPECT_EQ(siblingsOf(output), before) << c.error;
        EXPECT_EQ(fs::exists(output / "kept"), c.outputExists) << c.error;
    }
}

// Both runs use the same photos and the same default seed and differ only in their output folder,
// so the recogniser's weights must match byte for byte. The missing photo must be skipped and
// counted, not stop the run: 9 are listed and 8 usable.
TEST(Adapt, WritesAFolderTheReaderOpensWithItsCardTheSameForOneSeed) {
    const std::string photos = writeUserPhotos(8, "gone.png\t123\n");
    const std::string parent = readout::testing::temporaryFolder();
    std::string weights[2];
    for (int run = 0; run < 2; ++run) {
        AdaptOptions options = smallAdaptation(photos, parent + "/run-" + std::to_string(run));
        options.force = true;  // a few steps need not read better
        std::ostringstream log;
        ASSERT_TRUE(runAdapt(options, log)) << log.str();
        EXPECT_NE(log.str().find("skipped, not decoded: " + photos + "/gone.png"), std::string::npos) << log.str();
        EXPECT_NE(log.str().find("no real-train folder"), std::string::npos) << log.str();
        reader::LearnedModels opened;
        std::string error;
        ASSERT_TRUE(reader::loadLearnedModels(options.output, opened, error)) << error;
        EXPECT_FALSE(opened.finder.empty());
        // The scorer needs one weight for each reading feature, so a changed feature list shows up
        // here.
        EXPECT_EQ(opened.scorer.weights.size(), reader::readingFeatureNames.size());
        EXPECT_TRUE(fs::exists(options.output + "/readout.caffemodel")) << "the glyph network is the start's";
        std::ifstream card(options.output + "/README.md");
        const std::string text((std::istreambuf_iterator<char>(card)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("9 photos listed, 8 usable (1 not decoded"), std::string::npos) << text;
        std::ifstream file(options.output + "/" + reader::recogniserWeights, std::ios::binary);
        weights[run].assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        // Both outputs share a parent, so it holds one entry after the first run and two after the
        // second; anything more is a leftover.
        EXPECT_EQ(siblingsOf(options.output).size(), static_cast<size_t>(run + 1)) << "no work folder is left";
    }
    // Two files that could not be read would both give empty strings and compare equal, so the
    // first must hold something.
    EXPECT_FALSE(weights[0].empty());
    EXPECT_EQ(weights[0], weights[1]);
}

}  // namespace
}  // namespace readout::train
