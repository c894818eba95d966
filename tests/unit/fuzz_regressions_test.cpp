// Every input that once made a fuzzer report a fault stays a test.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "readout.h"
#include "support/fixture_networks.h"
#include "support/images.h"
#include "support/scenes.h"

namespace readout::testing {
namespace {

std::vector<unsigned char> readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The directory order is unspecified, so no test may depend on it. An empty folder gives an empty
// list, which the callers assert against so that they cannot pass without running an input.
std::vector<std::filesystem::path> regressions(const std::string& target) {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(READOUT_FUZZ_REGRESSIONS) + "/" + target))
        paths.push_back(entry.path());
    return paths;
}

void writeFile(const std::string& path, const unsigned char* data, size_t size) {
    // The temporary stream closes at the end of the statement, so the bytes are on file before
    // ocrInit opens it. Opening truncates, which lets the loop reuse the same two names.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Each of them is an image that reads, or no image: none is a failure inside.
TEST(FuzzRegressions, ImagesGetAnHonestCodeWithinTheBuffer) {
    const NetworkFiles files = writeTemporaryNetwork(constantNetwork(7), "sevens");
    ASSERT_TRUE(ocrInit(files.prototxt.c_str(), files.weights.c_str()));
    const auto paths = regressions("predict");
    ASSERT_FALSE(paths.empty());
    for (const auto& path : paths) {
        std::string text;
        // A capacity of 8 holds seven characters and the terminator; a longer reading gives
        // READOUT_TRUNCATED, which is acceptable here.
        const int code = predict(readFile(path), text, 8);
        EXPECT_TRUE(code == READOUT_OK || code == READOUT_NOT_AN_IMAGE || code == READOUT_TRUNCATED)
            << path << " gave " << code;
    }
}

// The init fuzzer's inputs: two bytes of description length, the description, then the weights.
TEST(FuzzRegressions, NetworkFilesNeverDisplaceAWorkingNetwork) {
    const NetworkFiles good = writeTemporaryNetwork(constantNetwork(7), "sevens");
    const std::string folder = temporaryFolder();
    const auto paths = regressions("init");
    ASSERT_FALSE(paths.empty());
    for (const auto& path : paths) {
        // Reloaded for each input, since an earlier one may have loaded and taken the good
        // network's place.
        ASSERT_TRUE(ocrInit(good.prototxt.c_str(), good.weights.c_str()));
        const std::vector<unsigned char> input = readFile(path);
        // Guards the unsigned subtractions below, which would wrap around for a shorter input.
        ASSERT_GE(input.size(), 2u);
        // The length is big-endian and cut to what is left: bytes 1 and 16 mean 272, but an input
        // of 100 bytes gives 98 and an empty weights file.
        const size_t descriptionSize = std::min<size_t>(input.size() - 2, size_t{input[0]} << 8 | input[1]);
        writeFile(folder + "/net.prototxt", input.data() + 2, descriptionSize);
        writeFile(folder + "/net.caffemodel", input.data() + 2 + descriptionSize, input.size() - 2 - descriptionSize);
        const bool loaded = ocrInit((folder + "/net.prototxt").c_str(), (folder + "/net.caffemodel").c_str());

        std::string text;
        const int code = predict(encode(panelScene("808")), text, 8);
        // A network that did load may read anything, so only the code is checked. After a failed
        // load the three glyphs must still read as sevens.
        if (loaded) {
            EXPECT_TRUE(code == READOUT_OK || code == READOUT_TRUNCATED) << path << " loaded, then gave " << code;
        } else {
            EXPECT_EQ(code, READOUT_OK) << path << ": the earlier network must stay";
            EXPECT_EQ(text, "777") << path;
        }
    }
}

}  // namespace
}  // namespace readout::testing
