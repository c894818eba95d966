// The reader library as a host calls it: open, read, close, its codes and its threads.
#include "readout_reader.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include "row_recogniser.h"
#include "support/fixture_networks.h"
#include "support/images.h"
#include "support/odd_images.h"
#include "support/row_networks.h"

namespace readout {
namespace {

// Ties a reader to a scope. A failed ASSERT leaves the test at once, and the destructor still
// closes the reader. After a refusal the reader is null, which closing accepts, and the message
// says why.
struct OpenReader {
    explicit OpenReader(const std::string& folder) {
        char error[256];
        reader = readoutReaderOpen(folder.c_str(), error, sizeof error);
        // The buffer ends with the constructor, so the text is copied into a string that lives as
        // long as the object.
        message = error;
    }
    ~OpenReader() { readoutReaderClose(reader); }
    ReadoutReader* reader = nullptr;
    std::string message;
};

// Written once, at the first call, and shared by the tests that only read from it. A case that
// damages files must write a folder of its own, or it would break the tests that run after it.
std::string sevensFolder() {
    static const std::string folder = testing::writeRowModelFolder(testing::inkColumnNetwork('7'));
    return folder;
}

TEST(ReaderApi, ReadsARowWithItsConfidenceAndCorners) {
    OpenReader open(sevensFolder());
    ASSERT_NE(open.reader, nullptr) << open.message;
    const std::vector<unsigned char> png = testing::encode(testing::blockRow(3));
    ReadoutReading readings[4];
    int count = -1;
    ASSERT_EQ(readoutReaderRead(open.reader, png.data(), static_cast<int>(png.size()), readings, 4, &count), 0);
    ASSERT_GE(count, 1);
    EXPECT_STREQ(readings[0].text, "777");
    EXPECT_GT(readings[0].confidence, 0.99f);
    EXPECT_LE(readings[0].confidence, 1.0f);
    // The blocks span x 8..28 of the 40-pixel row; the reading's corners hold them, a column of four each side.
    EXPECT_NEAR(readings[0].corners[0], 4.0f, 0.5f);
    // Corners are stored as x, y pairs going round from the top left: index 2 is the x of the top
    // right corner and index 5 the y of the bottom right. The blocks' right end at 28 and four
    // columns more give 32.
    EXPECT_NEAR(readings[0].corners[2], 32.0f, 0.5f);
    EXPECT_NEAR(readings[0].corners[1], 0.0f, 0.5f);
    EXPECT_NEAR(readings[0].corners[5], 32.0f, 0.5f);
    // Readings come surest first; equal confidences are allowed.
    for (int i = 1; i < count; ++i) EXPECT_LE(readings[i].confidence, readings[i - 1].confidence);
}

// Walks the codes from the first thing refused to plain success, with one reader throughout, so
// each call also shows that the refusals before it left the reader usable.
TEST(ReaderApi, GivesOcrPredictsCodes) {
    OpenReader open(sevensFolder());
    ASSERT_NE(open.reader, nullptr) << open.message;
    const std::vector<unsigned char> png = testing::encode(testing::blockRow(2));
    const std::vector<unsigned char> garbage = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    ReadoutReading reading;
    // No call can mean -1 as a count, so the 0 expected below shows that the count is written even
    // when there is no reader.
    int count = -1;
    EXPECT_EQ(readoutReaderRead(nullptr, png.data(), static_cast<int>(png.size()), &reading, 1, &count),
              READOUT_READER_NO_READER);
    EXPECT_EQ(count, 0);
    // The null pointer comes with a length of 10 and the next call has real bytes with a length of
    // 0, so each of the two arguments is tested by itself.
    EXPECT_EQ(readoutReaderRead(open.reader, nullptr, 10, &reading, 1, &count), READOUT_READER_NOT_AN_IMAGE);
    EXPECT_EQ(readoutReaderRead(open.reader, png.data(), 0, &reading, 1, &count), READOUT_READER_NOT_AN_IMAGE);
    EXPECT_EQ(readoutReaderRead(open.reader, garbage.data(), static_cast<int>(garbage.size()), &reading, 1, &count),
              READOUT_READER_NOT_AN_IMAGE);
    // Half a PNG still begins with a valid signature and header. It must be refused as a whole,
    // not read from the part that arrived.
    EXPECT_EQ(readoutReaderRead(open.reader, png.data(), static_cast<int>(png.size() / 2), &reading, 1, &count),
              READOUT_READER_NOT_AN_IMAGE);
    // No room: counted, nothing written.
    EXPECT_EQ(readoutReaderRead(open.reader, png.data(), static_cast<int>(png.size()), nullptr, 0, &count),
              READOUT_READER_TRUNCATED);
    // The count tells how many readings were found, not how many were written, so a host can learn
    // from it that it gave too little room.
    EXPECT_GE(count, 1);
    // A light image has no reading: 0, none.
    const std::vector<unsigned char> blank = testing::encode(cv::Mat(32, 64, CV_8U, cv::Scalar(200)));
    // An image without text is a success with a count of 0, which keeps it apart from bytes that
    // are no image.
    EXPECT_EQ(readoutReaderRead(open.reader, blank.data(), static_cast<int>(blank.size()), &reading, 1, &count), 0);
    EXPECT_EQ(count, 0);
    // Images a pixel thin and longer than the side windows are looked for at are read, not failed.
    for (const cv::Size size : {cv::Size(5000, 1), cv::Size(1, 5000), cv::Size(4000, 1)}) {
        cv::Mat noise(size, CV_8U);
        // The upper bound of randu is exclusive, so 256 lets the noise take every grey level up to
        // 255.
        cv::randu(noise, 0, 256);
        const std::vector<unsigned char> thin = testing::encode(noise);
        ReadoutReading room[8];  // the image and, when wide, the image narrowed may read two texts
        EXPECT_EQ(readoutReaderRead(open.reader, thin.data(), static_cast<int>(thin.size()), room, 8, &count), 0)
            << size;
    }
    // Closing null is allowed; OpenReader's destructor relies on it after a refused folder.
    readoutReaderClose(nullptr);
}

// Replaces the whole file. Binary mode keeps the bytes as given, which the cut weights need, and
// the file is closed when the statement ends.
void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Binary as well, so that weights read here and written back keep their bytes and their length on
// every platform.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each case spoils one thing and expects the message to name the file and the reason. All go
// through the same open call, and the folder is made by a function so that it is written only when
// its turn comes.
TEST(ReaderApi, RefusesABadModelFolderSayingWhichFileAndWhy) {
    struct Case {
        std::string name;
        std::function<std::string()> folder;
        std::string file;  // named in the message
        std::string why;
    };
    const std::vector<Case> cases = {
        {"missing folder", [] { return testing::temporaryFolder() + "/none"; }, "none", "no such model folder"},
        {"no weights", [] {
             const std::string f = testing::writeRowModelFolder(testing::inkColumnNetwork('7'));
             std::remove((f + "/" + reader::recogniserWeights).c_str());
             return f;
         }, reader::recogniserWeights, "no such file"},
        {"a folder for weights", [] {
             const std::string f = testing::temporaryFolder();
             writeFile(f + "/" + reader::recogniserDescription, "name: \"x\"\n");
             // The path exists but is a directory, so a check for existence alone would let it
             // through; the reason differs from that of a missing file.
             std::filesystem::create_directory(f + "/" + reader::recogniserWeights);
             return f;
         }, reader::recogniserWeights, "not a regular file"},
        {"truncated weights", [] {
             const std::string f = testing::writeRowModelFolder(testing::inkColumnNetwork('7'));
             const std::string path = f + "/" + reader::recogniserWeights;
             const std::string bytes = readFile(path);
             // The first half of the weights is kept, so the file is there and not empty, and only
             // parsing can find the fault. The message expected names the description, not the
             // file that was cut.
             writeFile(path, bytes.substr(0, bytes.size() / 2));
             return f;
         }, reader::recogniserDescription, "not a Caffe network"},
        {"garbage description", [] {
             const std::string f = testing::writeRowModelFolder(testing::inkColumnNetwork('7'));
             // The weights stay whole, so the refusal can come only from the description.
             writeFile(f + "/" + reader::recogniserDescription, "layer { this is not { a network");
             return f;
         }, reader::recogniserDescription, "not a Caffe network"},
        {"wrong classes", [] { return testing::writeRowModelFolder(testing::inkColumnNetwork('7', 12)); },
         reader::recogniserWeights, "not 1 x 13 x 1 x 24"},
        {"glyph network", [] {
             const std::string f = testing::temporaryFolder();
             // A sound network with both its files, but not one that takes a row: it parses and
             // must be refused for what it is.
             caffe::writeNetwork(testing::constantNetwork(3), f + "/" + reader::recogniserDescription,
                                 f + "/" + reader::recogniserWeights);
             return f;
         }, reader::recogniserDescription, "cannot read a row"},
        {"an inner product of no outputs", [] {
             const std::string f = testing::temporaryFolder();
             const std::string description = f + "/" + reader::recogniserDescription;
             caffe::writeNetwork(testing::constantNetwork(3), description, f + "/" + reader::recogniserWeights);
             // Every num_output in the text becomes 0 while the weights keep the sizes they were
             // written with. The value itself must be refused, with its own reason, before the
             // network is used.
             writeFile(description, std::regex_replace(readFile(description), std::regex("num_output: [0-9]+"),
                                                       "num_output: 0"));
             return f;
         }, reader::recogniserDescription, "num_output must be positive"},
    };
    for (const Case& c : cases) {
        OpenReader open(c.folder());
        EXPECT_EQ(open.reader, nullptr) << c.name;
        EXPECT_NE(open.message.find(c.file), std::string::npos) << c.name << ": " << open.message;
        EXPECT_NE(open.message.find(c.why), std::string::npos) << c.name << ": " << open.message;
    }
    // With no folder and no buffer for the message, the call must still return null and write
    // nothing.
    EXPECT_EQ(readoutReaderOpen(nullptr, nullptr, 0), nullptr);
}

// Takes the text of one reader working alone as the standard, then has four threads repeat the
// work at the same time. State shared between readers would show as a difference in some thread's
// string.
TEST(ReaderApi, ReadersOnSeparateThreadsReadAsOneReaderAlone) {
    std::vector<std::vector<unsigned char>> images;
    for (int blocks = 1; blocks <= 6; ++blocks) {
        // Six images of one to six blocks; the second argument runs 2, 3, 1, 2, 3, 1, so
        // neighbouring images differ in more than their length.
        images.push_back(testing::encode(testing::blockRow(blocks, blocks % 3 + 1)));
    }
    // Puts the code and text of every read into one string, so a single comparison covers order,
    // codes and texts. The reading is zeroed each time, so a call that writes nothing adds an
    // empty text and not the one before.
    const auto readAll = [&](ReadoutReader* reader, int rounds) {
        std::string all;
        for (int r = 0; r < rounds; ++r)
            for (const auto& image : images) {
                ReadoutReading reading{};
                int count = 0;
                const int code = readoutReaderRead(reader, image.data(), static_cast<int>(image.size()), &reading, 1, &count);
                all += std::to_string(code) + ":" + reading.text + " ";
            }
        return all;
    };
    OpenReader alone(sevensFolder());
    ASSERT_NE(alone.reader, nullptr);
    const std::string expected = readAll(alone.reader, 1);
    // The twelve characters hold the first two entries and the start of the third, 0:777. Without
    // this check, threads that failed in the same way as the lone reader would pass.
    EXPECT_EQ(expected.substr(0, 12), "0:7 0:77 0:7");

    constexpr int threads = 4, rounds = 20;
    // Sized before the threads start, so the vector never moves while they run. Each thread writes
    // only its own element, and no lock is needed.
    std::vector<std::string> results(threads);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            // Each thread opens and closes its own reader, on the folder the lone reader has
            // already had written. If one failed to open, its reads would give the code for no
            // reader and the strings would differ.
            OpenReader own(sevensFolder());
            results[static_cast<size_t>(t)] = readAll(own.reader, rounds);
        });
    // The joins must come before the results are compared, and before the locals that the threads
    // hold by reference go out of scope.
    for (std::thread& thread : pool) thread.join();
    std::string repeated;
    for (int r = 0; r < rounds; ++r) repeated += expected;
    for (const std::string& result : results) EXPECT_EQ(result, repeated);
}

}  // namespace
}  // namespace readout

namespace readout {
namespace {

// Three images declare more pixels than the decoder may take, for example 30000 x 30000 = 900
// million, and must be refused as no image. The BMP's height is negative with a magnitude that
// just fits 32 bits, but times its width of 16 it does not. The last case, a small 16-bit PNG of
// 64 x 2 = 128 bytes a row, must pass, so refusing everything would fail.
TEST(ReaderApi, RefusesImagesBeyondTheDecodersLimitsBeforeDecodingThem) {
    OpenReader open(sevensFolder());
    ASSERT_NE(open.reader, nullptr) << open.message;
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        int code;
    } cases[] = {
        {"11000 x 10000 PNG (110 megapixels)", testing::blackPng(11000, 10000), READOUT_READER_NOT_AN_IMAGE},
        {"progressive JPEG header of 30000 x 30000",
         testing::imageDeclaring(testing::Declared::progressiveJpeg, 30000, 30000), READOUT_READER_NOT_AN_IMAGE},
        {"BMP of height -2^31 + 1", testing::imageDeclaring(testing::Declared::bmp, 16, -2147483647),
         READOUT_READER_NOT_AN_IMAGE},
        {"16-bit grey PNG", testing::handMadePng(64, 32, 0, 16, std::vector<std::vector<unsigned char>>(32, std::vector<unsigned char>(128, 0x80))),
         READOUT_READER_OK},
    };
    for (const auto& c : cases) {
        ReadoutReading reading;
        // Starts at -1, so that the 0 checked after a refusal must have been written by the call.
        int count = -1;
        EXPECT_EQ(readoutReaderRead(open.reader, c.bytes.data(), static_cast<int>(c.bytes.size()), &reading, 1, &count),
                  c.code)
            << c.name;
        // The count is checked for refusals only: the flat grey PNG has to be accepted, whatever
        // number of readings it gives.
        if (c.code != READOUT_READER_OK) {
            EXPECT_EQ(count, 0) << c.name;
        }
    }
}

}  // namespace
}  // namespace readout
