// The shared library as a host uses it: loaded by path, its three names looked up, nothing else visible.
#include <dlfcn.h>

#include <cstdio>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include "support/exported_symbols.h"
#include "support/fixture_networks.h"
#include "support/images.h"

namespace readout::testing {
namespace {

using AddFn = int (*)(int, int);
using InitFn = bool (*)(const char*, const char*);
using PredictFn = int (*)(const unsigned char*, int, char*, int);

// Drives the shared library through function pointers fetched from a handle that is opened on
// construction and closed on destruction. The first test is one ordered story: prediction before
// any network, a failed load, a good load, then prediction again. Its steps share the library's
// loaded network and one text buffer, so reordering them changes the expected codes. The second
// test compares the whole set of exported names, so an extra export fails it just as a missing one
// does.
struct Library {
    void* handle = dlopen(READOUT_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ~Library() {
        // The handle is null when loading failed, and the ASSERT that reports this still runs the
        // destructor on its way out.
        if (handle) dlclose(handle);
    }
    template <typename F>
    F find(const char* name) const {
        return reinterpret_cast<F>(dlsym(handle, name));
    }
};

TEST(Host, LoadsTheLibraryAndCallsItsThreeFunctions) {
    Library library;
    ASSERT_NE(library.handle, nullptr) << dlerror();
    const auto addFn = library.find<AddFn>("add");
    const auto initFn = library.find<InitFn>("ocrInit");
    const auto predictFn = library.find<PredictFn>("ocrPredict");
    ASSERT_NE(addFn, nullptr);
    ASSERT_NE(initFn, nullptr);
    ASSERT_NE(predictFn, nullptr);

    EXPECT_EQ(addFn(40, 2), 42);

    // A freshly loaded library has no network, whatever the bytes.
    const std::vector<unsigned char> png = encode(cv::Mat(16, 16, CV_8UC1, cv::Scalar(90)));
    char text[16] = "stale";
    EXPECT_EQ(predictFn(png.data(), static_cast<int>(png.size()), text, sizeof text), -1);
    EXPECT_STREQ(text, "");
    // The call before left the buffer empty, so it is filled again; otherwise the next check for
    // an empty text would prove nothing.
    std::snprintf(text, sizeof text, "stale");
    EXPECT_EQ(predictFn(reinterpret_cast<const unsigned char*>("not an image"), 12, text, sizeof text), -1);
    EXPECT_STREQ(text, "");

    const NetworkFiles files = writeTemporaryNetwork(constantNetwork(3), "three");
    EXPECT_FALSE(initFn("/no/such.prototxt", "/no/such.caffemodel"));
    ASSERT_TRUE(initFn(files.prototxt.c_str(), files.weights.c_str()));
    EXPECT_EQ(predictFn(png.data(), static_cast<int>(png.size()), text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    // The same 12 bytes gave -1 before a network was loaded and give -2 now: the missing network
    // is reported ahead of the unreadable image.
    EXPECT_EQ(predictFn(reinterpret_cast<const unsigned char*>("not an image"), 12, text, sizeof text), -2);
}

TEST(Host, ExportsExactlyTheThreeFunctions) {
    EXPECT_EQ(exportedSymbols(READOUT_LIBRARY_PATH), (std::set<std::string>{"add", "ocrInit", "ocrPredict"}));
}

}  // namespace
}  // namespace readout::testing
