// readout-reader for C++ hosts: the C interface of readout_reader.h as a handle that closes itself and readings
// in std::string and std::vector. Header only.
#ifndef READOUT_READER_HPP
#define READOUT_READER_HPP

#include <array>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "readout_reader.h"

namespace readout {

struct Corner {
    float x = 0, y = 0;
};

// One number read: its text, how sure the reader is (0 to 1) and the row's corners (top left, top right, bottom
// right, bottom left).
struct Reading {
    std::string text;
    float confidence = 0;
    std::array<Corner, 4> corners;
};

// The outcome of one read: a readout_reader.h code and, when it is 0, every reading, best first.
struct ReaderAnswer {
    int code = 0;
    std::vector<Reading> readings;
};

// A reader opened from a model folder; throws std::runtime_error with the reason when it cannot be opened.
// One per thread: see readout_reader.h.
class LearnedReader {
public:
    explicit LearnedReader(const std::string& modelFolder) {
        char error[512] = "";
        handle_ = readoutReaderOpen(modelFolder.c_str(), error, sizeof error);
        if (handle_ == nullptr) throw std::runtime_error(error);
    }
    ~LearnedReader() { readoutReaderClose(handle_); }
    LearnedReader(LearnedReader&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    LearnedReader& operator=(LearnedReader&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    LearnedReader(const LearnedReader&) = delete;
    LearnedReader& operator=(const LearnedReader&) = delete;

    ReaderAnswer read(const unsigned char* bytes, int size) {
        ReaderAnswer answer;
        int count = 0;
        std::vector<ReadoutReading> found(8);
        for (;;) {
            answer.code = readoutReaderRead(handle_, bytes, size, found.data(), static_cast<int>(found.size()), &count);
            if (answer.code != READOUT_READER_TRUNCATED) break;
            found.resize(static_cast<size_t>(count));
        }
        if (answer.code != READOUT_READER_OK) return answer;
        for (int i = 0; i < count; ++i) {
            Reading reading;
            reading.text = found[static_cast<size_t>(i)].text;
            reading.confidence = found[static_cast<size_t>(i)].confidence;
            for (int c = 0; c < 4; ++c)
                reading.corners[static_cast<size_t>(c)] = {found[static_cast<size_t>(i)].corners[2 * c],
                                                           found[static_cast<size_t>(i)].corners[2 * c + 1]};
            answer.readings.push_back(std::move(reading));
        }
        return answer;
    }
    ReaderAnswer read(const std::vector<unsigned char>& bytes) {
        return read(bytes.data(), static_cast<int>(bytes.size()));
    }

private:
    ReadoutReader* handle_ = nullptr;
};

}  // namespace readout

#endif  // READOUT_READER_HPP
