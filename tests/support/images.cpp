/*
 * Carries test images, encoded in memory, through the C entry point, and checks on each call that
 * the byte just past the stated capacity is untouched.
 */
#include "support/images.h"

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include "readout.h"

namespace readout::testing {

std::vector<unsigned char> encode(const cv::Mat& image, const std::string& extension) {
    std::vector<unsigned char> bytes;
    cv::imencode(extension, image, bytes);
    return bytes;
}

int predict(const std::vector<unsigned char>& bytes, std::string& text, int capacity) {
    // The byte after the caller's buffer must survive every call.
    std::vector<char> buffer(static_cast<size_t>(capacity) + 2, '#');
    // Index capacity holds the '#' guard; this null after it ends the assign below even when no
    // terminator was written.
    buffer.back() = '\0';
    const int code = ocrPredict(bytes.data(), static_cast<int>(bytes.size()), buffer.data(), capacity);
    EXPECT_EQ(buffer[capacity], '#') << "ocrPredict wrote past its buffer";
    text.assign(buffer.data());
    return code;
}

cv::Mat withRect(const cv::Mat& image, const cv::Rect& rect, int value) {
    cv::Mat copy = image.clone();
    copy(rect).setTo(value);
    return copy;
}

}  // namespace readout::testing
