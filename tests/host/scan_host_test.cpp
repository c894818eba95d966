// libreadout-scan.so as a host uses it: loaded by path, the network loaded through the libreadout.so it needs.
#include <dlfcn.h>

#include <cstdio>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include "support/exported_symbols.h"
#include "support/fixture_networks.h"
#include "support/images.h"
#include "support/meter_scenes.h"

namespace readout::testing {
namespace {

using InitFn = bool (*)(const char*, const char*);
using ScanFn = int (*)(const unsigned char*, int, char*, int);
using ViewFn = int (*)(const unsigned char*, int, const char*, char*, int);

// Loads the scanning library and, through the same handle, the function that loads the network it
// reads with. The network is state shared between the two libraries: the first test scans before
// loading it and expects -1, then loads it and expects an answer. One rendered photo serves both
// tests, and the constant network turns its four digits into four sevens. The second test also
// writes a picture of the scan and reads it back from disk.
struct ScanLibrary {
    void* handle = dlopen(READOUT_SCAN_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ~ScanLibrary() {
        if (handle) dlclose(handle);
    }
    template <typename F>
    F find(const char* name) const {
        // dlsym on a handle also searches the libraries loaded as its dependencies, which is how
        // ocrInit is found although this library does not export it. RTLD_LOCAL does not prevent
        // that.
        return reinterpret_cast<F>(dlsym(handle, name));
    }
};

// Encodes a slightly tilted four-digit scene. The text's length matters more than its digits,
// since the tests expect 7777 from a network that answers 7 for whatever it sees.
std::vector<unsigned char> photoBytes() {
    MeterScene scene;
    scene.text = "4072";
    scene.digitHeight = 90;
    scene.photo = cv::Size(960, 600);
    scene.tiltDegrees = 6;
    scene.label = false;
    return encode(renderMeterScene(scene));
}

TEST(ScanHost, ReadsWithTheNetworkLoadedThroughLibreadout) {
    ScanLibrary library;
    ASSERT_NE(library.handle, nullptr) << dlerror();
    const auto scanPredict = library.find<ScanFn>("scanPredict");
    const auto ocrInit = library.find<InitFn>("ocrInit");  // from the libreadout.so it needs
    ASSERT_NE(scanPredict, nullptr);
    ASSERT_NE(ocrInit, nullptr);

    const std::vector<unsigned char> bytes = photoBytes();
    char text[32] = "stale";
    // Needs a process in which no network has been loaded yet, so this call has to stay ahead of
    // ocrInit.
    EXPECT_EQ(scanPredict(bytes.data(), static_cast<int>(bytes.size()), text, sizeof text), -1);
    EXPECT_STREQ(text, "");

    const NetworkFiles files = writeTemporaryNetwork(constantNetwork(7), "sevens");
    ASSERT_TRUE(ocrInit(files.prototxt.c_str(), files.weights.c_str()));
    EXPECT_EQ(scanPredict(bytes.data(), static_cast<int>(bytes.size()), text, sizeof text), 0);
    EXPECT_STREQ(text, "7777");
    // Three bytes hold two digits and the terminator: 7777 is cut to 77, still terminated, and the
    // code -3 tells the caller that the text is incomplete.
    EXPECT_EQ(scanPredict(bytes.data(), static_cast<int>(bytes.size()), text, 3), -3);
    EXPECT_STREQ(text, "77");
    // With no buffer at all the answer cannot fit either, so the code is the same as for a short
    // one.
    EXPECT_EQ(scanPredict(bytes.data(), static_cast<int>(bytes.size()), nullptr, 0), -3);
    EXPECT_EQ(scanPredict(reinterpret_cast<const unsigned char*>("not an image"), 12, text, sizeof text), -2);
    EXPECT_STREQ(text, "");
    // A null image of length 0 gets the code of undecodable bytes.
    EXPECT_EQ(scanPredict(nullptr, 0, text, sizeof text), -2);
}

TEST(ScanHost, WritesTheDebugViewAsAPng) {
    ScanLibrary library;
    ASSERT_NE(library.handle, nullptr) << dlerror();
    const auto ocrInit = library.find<InitFn>("ocrInit");
    const auto scanDebugView = library.find<ViewFn>("scanDebugView");
    ASSERT_NE(scanDebugView, nullptr);
    const NetworkFiles files = writeTemporaryNetwork(constantNetwork(7), "sevens");
    ASSERT_TRUE(ocrInit(files.prototxt.c_str(), files.weights.c_str()));

    const std::vector<unsigned char> bytes = photoBytes();
    const std::string png = temporaryFolder() + "/view.png";
    char text[32];
    EXPECT_EQ(scanDebugView(bytes.data(), static_cast<int>(bytes.size()), png.c_str(), text, sizeof text), 0);
    EXPECT_STREQ(text, "7777");
    const cv::Mat view = cv::imread(png, cv::IMREAD_COLOR);
    // imread reports a missing or unreadable file as an empty matrix instead of throwing, so this
    // is the check that the PNG was really written.
    ASSERT_FALSE(view.empty());
    EXPECT_GT(view.rows, view.cols / 2) << "the photo and a row per attempt";
    // The same photo was just read successfully, so -4 comes from the output path, whose folder
    // does not exist.
    EXPECT_EQ(scanDebugView(bytes.data(), static_cast<int>(bytes.size()), "/no/such/folder/view.png", text,
                            sizeof text),
              -4);
}

TEST(ScanHost, ExportsExactlyItsTwoFunctions) {
    EXPECT_EQ(exportedSymbols(READOUT_SCAN_LIBRARY_PATH), (std::set<std::string>{"scanPredict", "scanDebugView"}));
}

}  // namespace
}  // namespace readout::testing
