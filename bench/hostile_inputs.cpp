/*
 * Builds a table of difficult inputs, each a label with a writer that takes a path. Building it is
 * cheap: the writers draw or encode their content only when called, apart from one small display
 * that several entries share. bytesOf wraps makers of raw bytes and imageOf wraps makers of
 * images, which it encodes first; both end in writeBytes, which throws if the file is not written
 * whole.
 */
#include "hostile_inputs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "support/odd_images.h"
#include "support/textures.h"

namespace readout::bench {

namespace {

using Bytes = std::vector<unsigned char>;
using testing::Declared;
using testing::checkerboard;
using testing::digitPage;
using testing::display;
using testing::noise;
using testing::outlines;
using testing::wholeImageDigit;

// 2147483647, the largest value of a 32-bit signed int. The shift is done in int64_t because 1 <<
// 31 does not fit an int.
constexpr int64_t twoGibibytesLessOne = (int64_t{1} << 31) - 1;
// The lowest effort that still compresses, since some images here have 100 million pixels.
const std::vector<int> fastPng = {cv::IMWRITE_PNG_COMPRESSION, 1};

void writeBytes(const std::string& path, const Bytes& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot write " + path);
    // The data pointer of an empty vector may be null, so the empty-file entry skips fwrite and
    // still leaves a file of length 0.
    const size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), file);
    // fclose comes first in the condition so that the file is closed even after a short write. Its
    // result counts too, because buffered bytes may fail to reach the disk only then.
    if (std::fclose(file) != 0 || written != bytes.size()) throw std::runtime_error("cannot write " + path);
}

std::function<void(const std::string&)> bytesOf(std::function<Bytes()> make) {
    return [make](const std::string& path) { writeBytes(path, make()); };
}

std::function<void(const std::string&)> imageOf(std::function<cv::Mat()> make, std::string extension = ".png") {
    return [make, extension](const std::string& path) {
        Bytes bytes;
        // The compression setting belongs to PNG alone; the other formats are encoded with their
        // defaults.
        if (!cv::imencode(extension, make(), bytes, extension == ".png" ? fastPng : std::vector<int>{}))
            throw std::runtime_error("cannot encode " + extension);
        writeBytes(path, bytes);
    };
}

// A file of zero bytes, made sparse so that only reading it costs memory.
void writeZeros(const std::string& path, int64_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::ftruncate(fd, size) != 0) throw std::runtime_error("cannot write " + path);
    ::close(fd);
}

// Expands an 8-bit grey image to three or four channels and to the full range of the depth asked
// for; CV_8U passes both conversions by.
cv::Mat colourOf(const cv::Mat& grey, int depth, bool alpha) {
    cv::Mat colour;
    cv::cvtColor(grey, colour, alpha ? cv::COLOR_GRAY2BGRA : cv::COLOR_GRAY2BGR);
    // 257 maps the 8-bit range exactly onto 16 bits: 255 * 257 = 65535, and 128 becomes 32896. The
    // float case maps 255 to 1.0.
    if (depth == CV_16U) colour.convertTo(colour, CV_16U, 257.0);
    if (depth == CV_32F) colour.convertTo(colour, CV_32F, 1.0 / 255.0);
    return colour;
}

// Keeps the front half, so the header survives while the pixel data breaks off; 1001 bytes become
// 500.
Bytes truncated(Bytes bytes) {
    bytes.resize(bytes.size() / 2);
    return bytes;
}

Bytes encoded(const cv::Mat& image, const std::string& extension) {
    Bytes bytes;
    cv::imencode(extension, image, bytes);
    return bytes;
}

}  // namespace

std::vector<HostileInput> hostileInputs() {
    // Sizes go in as rows, then columns, while the labels give width first: 600 rows by 900
    // columns is "900 x 600". The lambdas below capture the Mat by value, which copies only its
    // header, so they share these pixels and must not write to them.
    const cv::Mat photo = display(600, 900, "1234.5");
    return {
        {"drawn display, 900 x 600", imageOf([photo] { return photo; })},
        {"drawn display, 4000 x 3000", imageOf([] { return display(3000, 4000, "1234.5"); })},
        {"drawn display, 40000 x 60", imageOf([] { return display(60, 40000, "1234.5"); })},
        {"drawn display, 33000 x 3000", imageOf([] { return display(3000, 33000, "1234.5"); })},
        {"PNG of 30000 x 30000 black pixels", bytesOf([] { return testing::blackPng(30000, 30000); })},
        {"progressive JPEG header, 30000 x 30000",
         bytesOf([] { return testing::imageDeclaring(Declared::progressiveJpeg, 30000, 30000); })},
        {"PNG header, 60000 x 60000", bytesOf([] { return testing::imageDeclaring(Declared::png, 60000, 60000); })},
        {"JPEG header, 60000 x 60000", bytesOf([] { return testing::imageDeclaring(Declared::jpeg, 60000, 60000); })},
        {"TIFF header, 60000 x 60000", bytesOf([] { return testing::imageDeclaring(Declared::tiff, 60000, 60000); })},
        {"PGM header, 60000 x 60000", bytesOf([] { return testing::imageDeclaring(Declared::pgm, 60000, 60000); })},
        {"BMP of height -2^31 + 1", bytesOf([] { return testing::imageDeclaring(Declared::bmp, 20, -2147483647); })},
        {"JPEG 2000, 100 x 100 in 16384 components",
         bytesOf([] { return testing::imageDeclaring(Declared::jpeg2000, 100, 100, 16384); })},
        {"2 GiB - 1 zero bytes", [](const std::string& path) { writeZeros(path, twoGibibytesLessOne); }},
        {"empty file", bytesOf([] { return Bytes{}; })},
        {"1 MB of random bytes", bytesOf([] {
             // The pixel buffer itself becomes the file, with no image header in front of it.
             const cv::Mat bytes = noise(1000, 1000);
             return Bytes(bytes.datastart, bytes.dataend);
         })},
        {"PNG cut in half", bytesOf([photo] { return truncated(encoded(photo, ".png")); })},
        {"JPEG cut in half", bytesOf([photo] { return truncated(encoded(photo, ".jpg")); })},
        {"1 x 1 pixel", imageOf([] { return cv::Mat(1, 1, CV_8UC1, cv::Scalar(128)); })},
        {"16-bit RGB PNG", imageOf([photo] { return colourOf(photo, CV_16U, false); })},
        {"RGBA PNG", imageOf([photo] { return colourOf(photo, CV_8U, true); })},
        {"Radiance HDR", imageOf([photo] { return colourOf(photo, CV_32F, false); }, ".hdr")},
        {"PFM", imageOf([photo] { return colourOf(photo, CV_32F, false); }, ".pfm")},
        {"1 x 5000 noise", imageOf([] { return noise(5000, 1); })},
        {"5000 x 1 noise", imageOf([] { return noise(1, 5000); })},
        {"noise, 1400 x 1400", imageOf([] { return noise(1400, 1400); })},
        {"noise, 4000 x 4000", imageOf([] { return noise(4000, 4000); })},
        {"noise, 8000 x 8000", imageOf([] { return noise(8000, 8000); })},
        {"noise, 10000 x 10000", imageOf([] { return noise(10000, 10000); })},
        {"noise of 4-pixel blocks, 4000 x 4000", imageOf([] { return noise(4000, 4000, 4); })},
        {"noise of 6-pixel blocks, 4000 x 4000", imageOf([] { return noise(4000, 4000, 6); })},
        {"noise of 6-pixel blocks, 4000 x 4000, seed 7", imageOf([] { return noise(4000, 4000, 6, 7); })},
        {"noise of 8-pixel blocks, 4000 x 4000", imageOf([] { return noise(4000, 4000, 8); })},
        {"noise of 6-pixel blocks, 10000 x 10000", imageOf([] { return noise(10000, 10000, 6); })},
        {"1-pixel checkerboard, 4000 x 4000", imageOf([] { return checkerboard(4000, 4000, 1); })},
        {"3-pixel checkerboard, 4000 x 3000", imageOf([] { return checkerboard(3000, 4000, 3); })},
        {"digit-shaped outlines, 4000 x 3000", imageOf([] { return outlines(3000, 4000, 8, 12); })},
        {"page of small digits, 4000 x 3000", imageOf([] { return digitPage(3000, 4000, 0.5); })},
        {"page of digits, 4000 x 3000", imageOf([] { return digitPage(3000, 4000, 1.0); })},
        {"one digit filling 4000 x 4000", imageOf([] { return wholeImageDigit(4000); })},
        {"one digit filling 10000 x 10000", imageOf([] { return wholeImageDigit(10000); })},
    };
}

}  // namespace readout::bench
