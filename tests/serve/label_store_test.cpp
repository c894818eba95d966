// The folder confirmed readings are collected into, as the trainer reads it, whatever a crash left of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include <opencv2/core.hpp>

#include "collected_folder.h"
#include "serve/label_store.h"
#include "support/fixture_networks.h"
#include "support/images.h"

namespace readout::testing {
namespace {

using serve::LabelStore;
using serve::StoredLabel;

constexpr const char* header = "path\texpected\tmode\n";

// One shade and extension must encode to the same bytes at each call, as tests call this again to
// compare with what was stored. Different shades give different photos, and so different hashes.
std::vector<unsigned char> photoOf(int shade, const std::string& extension = ".png") {
    return encode(cv::Mat(16, 16, CV_8UC1, cv::Scalar(shade)), extension);
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The store is held by pointer so that a test can close it with reset and open the folder again.
// Notes are added to the caller's list, and a failed opening is reported as a test failure.
std::unique_ptr<LabelStore> opened(const std::string& folder, std::vector<std::string>& notes) {
    auto store = std::make_unique<LabelStore>();
    const std::string error = serve::openLabelStore(folder, *store, notes);
    EXPECT_EQ(error, "") << folder;
    return store;
}

TEST(LabelStore, StoresEachPhotoOnceUnderItsHashWithOneLineHoldingItsLatestReading) {
    const std::string folder = temporaryFolder() + "/collected";  // the store creates it
    std::vector<std::string> notes;
    std::unique_ptr<LabelStore> store = opened(folder, notes);
    const std::vector<unsigned char> png = photoOf(10);
    const std::vector<unsigned char> jpeg = photoOf(200, ".jpg");
    const std::string pngName = storedName(png, ".png");
    const std::string jpegName = storedName(jpeg, ".jpg");
    // The cases run in order on one store, and lines is all that labels.tsv should hold after
    // each. The last one sends the first photo with another reading: 664 becomes 665 in the line
    // it already had, ahead of the second photo's, and it still counts as a duplicate.
    const struct {
        const std::vector<unsigned char>& photo;
        std::string expected;
        bool duplicate;
        Lines lines;
    } cases[] = {
        {png, "664", false, {{pngName, "664"}}},
        {png, "664", true, {{pngName, "664"}}},
        {jpeg, "-12.5", false, {{pngName, "664"}, {jpegName, "-12.5"}}},
        {png, "665", true, {{pngName, "665"}, {jpegName, "-12.5"}}},
    };
    for (const auto& c : cases) {
        const StoredLabel stored = serve::storeLabel(*store, c.photo, c.expected);
        EXPECT_EQ(stored.error, "") << c.expected;
        EXPECT_EQ(stored.duplicate, c.duplicate) << c.expected;
        // The file must hold the very bytes that were sent, not the image encoded anew.
        EXPECT_EQ(fileBytes(folder + "/" + stored.name), c.photo) << c.expected;
        const CollectedFolder collected = readCollected(folder);
        ASSERT_EQ(collected.error, "") << c.expected;
        EXPECT_EQ(linesOf(collected), c.lines) << c.expected;
        std::vector<std::string> photos;
        for (const auto& line : c.lines) photos.push_back(line.first);
        // The lines stand in the order of storing, but readCollected sorts the file names, so
        // these are sorted to match.
        std::sort(photos.begin(), photos.end());
        EXPECT_EQ(collected.files, photos) << c.expected;
    }
    // Opened again, the store knows the photos it holds.
    store.reset();
    // The first store had to be released before this, as a folder that one store has open is
    // refused to another.
    store = opened(folder, notes);
    EXPECT_TRUE(serve::storeLabel(*store, jpeg, "-12.5").duplicate);
    EXPECT_EQ(linesOf(readCollected(folder)), cases[3].lines);
    EXPECT_TRUE(notes.empty());
}

TEST(LabelStore, ALineCutShortByACrashIsDroppedWhenOpenedAndTheNextLabelIsStored) {
    const std::string whole = std::string(header) + "a.png\t12\texact\n";
    // A last line without its line end is kept only when all three fields are whole. "b.png", a
    // tab and "3" cannot be kept, since the 3 may be the start of 345, whereas a line that reaches
    // "exact" has lost nothing.
    const struct {
        std::string name;
        std::string text;
        Lines kept;
        bool dropped;
    } cases[] = {
        {"cut after the path", whole + "b.png", {{"a.png", "12"}}, true},
        {"cut in the expected reading", whole + "b.png\t3", {{"a.png", "12"}}, true},
        {"cut in the mode", whole + "b.png\t345\tex", {{"a.png", "12"}}, true},
        {"whole but for its line end", whole + "b.png\t3\texact", {{"a.png", "12"}, {"b.png", "3"}}, false},
        {"cut in the header", "path\texpec", {}, true},
        {"the header without its line end", "path\texpected\tmode", {}, false},
        {"empty", "", {}, false},
    };
    const std::vector<unsigned char> photo = photoOf(1);
    const std::string name = storedName(photo, ".png");
    for (const auto& c : cases) {
        const std::string folder = temporaryFolder();
        writeText(folder + "/labels.tsv", c.text);
        // A photo left half written under its temporary name must be gone once the store is
        // opened; the check that files is empty covers it.
        writeText(folder + "/.partial-" + name, "the photo as a crash left it");
        std::vector<std::string> notes;
        std::unique_ptr<LabelStore> store = opened(folder, notes);
        // A note is due only when something was dropped. Adding a missing line end, or the header
        // of an empty file, passes without one.
        EXPECT_EQ(notes.size(), c.dropped ? 1u : 0u) << c.name;
        CollectedFolder collected = readCollected(folder);
        ASSERT_EQ(collected.error, "") << c.name;
        EXPECT_EQ(linesOf(collected), c.kept) << c.name;
        EXPECT_TRUE(collected.files.empty()) << c.name;

        // Storing now shows that opening left the file ending in a line end: otherwise the new
        // line would run on from "exact" or from the header.
        EXPECT_EQ(serve::storeLabel(*store, photo, "7").error, "") << c.name;
        collected = readCollected(folder);
        ASSERT_EQ(collected.error, "") << c.name;
        Lines lines = c.kept;
        lines.emplace_back(name, "7");
        EXPECT_EQ(linesOf(collected), lines) << c.name;
        // The lines for a.png and b.png have no photos in this folder, and neither opening nor
        // storing minds that.
        EXPECT_EQ(collected.files, std::vector<std::string>{name}) << c.name;
        EXPECT_EQ(fileBytes(folder + "/" + name), photo) << c.name;
    }
}

TEST(LabelStore, APhotoWrittenBeforeACrashGetsItsLineWhenSentAgain) {
    const std::string folder = temporaryFolder();
    const std::vector<unsigned char> photo = photoOf(50);
    const std::string name = storedName(photo, ".png");
    // A header without a line for the photo, next to the whole photo, is what remains when the
    // photo is written first and a crash comes before its line.
    writeText(folder + "/labels.tsv", header);
    std::ofstream(folder + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(photo.data()), static_cast<std::streamsize>(photo.size()));
    std::vector<std::string> notes;
    std::unique_ptr<LabelStore> store = opened(folder, notes);
    const StoredLabel stored = serve::storeLabel(*store, photo, "5");
    EXPECT_EQ(stored.error, "");
    // Whether a photo is a duplicate depends on its line in labels.tsv, not on its file being
    // there.
    EXPECT_FALSE(stored.duplicate);
    const CollectedFolder collected = readCollected(folder);
    EXPECT_EQ(linesOf(collected), (Lines{{name, "5"}}));
    EXPECT_EQ(collected.files, std::vector<std::string>{name});
}

TEST(LabelStore, RefusesAFolderOfOtherLabelsAFileAndAFolderAnotherServerCollectsInto) {
    const struct {
        std::string name;
        std::string text;
        std::string message;
    } cases[] = {
        {"other columns", "path\texpected\tmode\tsource\na.png\t1\texact\tmeters\n", "is not one readout serve writes"},
        {"another order", "expected\tpath\tmode\n1\ta.png\texact\n", "is not one readout serve writes"},
        {"a wrong line", std::string(header) + "a.png\t1\tfuzzy\nb.png\t2\texact\n", "line 2: mode is exact"},
    };
    for (const auto& c : cases) {
        const std::string folder = temporaryFolder();
        writeText(folder + "/labels.tsv", c.text);
        LabelStore store;
        std::vector<std::string> notes;
        const std::string error = serve::openLabelStore(folder, store, notes);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        // Read back as raw bytes, since a refused file must not be repaired or rewritten on the
        // way.
        std::ifstream file(folder + "/labels.tsv", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), c.text) << c.name << ": left as it was";
    }
    const std::string file = temporaryFolder() + "/a-file";
    writeText(file, "");
    LabelStore onAFile;
    std::vector<std::string> notes;
    EXPECT_NE(serve::openLabelStore(file, onAFile, notes).find("cannot create"), std::string::npos);

    const std::string folder = temporaryFolder();
    // This store has to stay open while the second one tries, as its hold on the folder is what
    // causes the refusal.
    std::unique_ptr<LabelStore> first = opened(folder, notes);
    LabelStore second;
    EXPECT_EQ(serve::openLabelStore(folder, second, notes), "another readout serve collects into " + folder);
}

// Every thread stores the same photos in the same order, so that they race for each: it gets one line all the same.
TEST(LabelStore, PhotosStoredFromManyThreadsAtOnceGetOneWholeLineEach) {
    constexpr int threads = 8;
    constexpr int photos = 32;
    const std::string folder = temporaryFolder();
    std::vector<std::string> notes;
    std::unique_ptr<LabelStore> store = opened(folder, notes);
    std::vector<std::thread> storing;
    for (int t = 0; t < threads; ++t) {
        // The threads share the store by reference, so they are all joined before the folder is
        // read and before the store goes out of scope.
        storing.emplace_back([&store] {
            for (int shade = 0; shade < photos; ++shade) {
                // 8 threads times 32 photos make 256 calls, of which 32 may add a line; the others
                // find the photo stored already.
                EXPECT_EQ(serve::storeLabel(*store, photoOf(shade), std::to_string(shade)).error, "");
            }
        });
    }
    for (std::thread& thread : storing) thread.join();
    const CollectedFolder collected = readCollected(folder);
    ASSERT_EQ(collected.error, "");
    Lines lines = linesOf(collected);
    ASSERT_EQ(lines.size(), static_cast<size_t>(photos));
    // The order of the lines depends on the race and is not checked. Each reading is its photo's
    // shade, so the photo can be made again from its line: reading "7" must belong to the bytes of
    // photoOf(7).
    for (const auto& [path, expected] : lines) EXPECT_EQ(fileBytes(folder + "/" + path), photoOf(std::stoi(expected)));
    // As many files as lines means that no temporary file is left behind.
    EXPECT_EQ(collected.files.size(), lines.size());
}

}  // namespace
}  // namespace readout::testing
