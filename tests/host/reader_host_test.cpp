// libreadout-reader.so as a host uses it: loaded by path, its three functions looked up by name, and nothing
// else exported.
#include <dlfcn.h>

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "readout_reader.h"
#include "support/exported_symbols.h"
#include "support/fixture_networks.h"
#include "support/images.h"
#include "support/row_networks.h"

namespace readout::testing {
namespace {

// Opens a model folder through looked-up functions, reads an encoded row with the resulting reader
// and closes it. The library handle has to outlive the reader, because the code behind read and
// close is unmapped once the library is unloaded. A failed open is tried first, then a good one
// into the same error buffer. The export check compares complete sets of names.
struct ReaderLibrary {
    void* handle = dlopen(READOUT_READER_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ~ReaderLibrary() {
        if (handle) dlclose(handle);
    }
    // F is a function type here, taken with decltype from the header's declarations, so the cast
    // adds the pointer and the signatures cannot drift from the header.
    template <typename F>
    F* find(const char* name) const {
        return reinterpret_cast<F*>(dlsym(handle, name));
    }
};

TEST(ReaderHost, OpensReadsAndClosesThroughTheNamesItLooksUp) {
    ReaderLibrary library;
    ASSERT_NE(library.handle, nullptr) << dlerror();
    const auto open = library.find<decltype(readoutReaderOpen)>("readoutReaderOpen");
    const auto read = library.find<decltype(readoutReaderRead)>("readoutReaderRead");
    const auto close = library.find<decltype(readoutReaderClose)>("readoutReaderClose");
    ASSERT_TRUE(open && read && close);

    char error[256];
    EXPECT_EQ(open((temporaryFolder() + "/none").c_str(), error, sizeof error), nullptr);
    EXPECT_NE(std::string(error).find("none"), std::string::npos) << error;
    ReadoutReader* reader = open(writeRowModelFolder(inkColumnNetwork('6')).c_str(), error, sizeof error);
    ASSERT_NE(reader, nullptr) << error;
    const std::vector<unsigned char> png = encode(blockRow(4));
    ReadoutReading readings[4];
    int count = 0;
    EXPECT_EQ(read(reader, png.data(), static_cast<int>(png.size()), readings, 4, &count), READOUT_READER_OK);
    // Stops the test before readings[0] is looked at, as the array starts uninitialised.
    ASSERT_GE(count, 1);
    EXPECT_STREQ(readings[0].text, "6666");
    // Eight bytes hold just the PNG signature, so there is no picture to decode; count must drop
    // back to 0 from the earlier success.
    EXPECT_EQ(read(reader, png.data(), 8, readings, 4, &count), READOUT_READER_NOT_AN_IMAGE);
    EXPECT_EQ(count, 0);
    close(reader);
}

TEST(ReaderHost, ExportsExactlyItsThreeFunctions) {
    EXPECT_EQ(exportedSymbols(READOUT_READER_LIBRARY_PATH),
              (std::set<std::string>{"readoutReaderOpen", "readoutReaderRead", "readoutReaderClose"}));
}

}  // namespace
}  // namespace readout::testing
