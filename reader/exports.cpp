// The reader library's outward face: three functions with C linkage over an opaque handle. No exception leaves them.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>
#include <string>

#include <opencv2/dnn.hpp>
#include <opencv2/imgcodecs.hpp>

#include "decode_colour.h"
#include "read_image.h"
#include "readout_reader.h"
#include "learned_models.h"

// Owns the models for as long as the handle lives: readoutReaderOpen creates it, every read
// borrows from it, and readoutReaderClose frees it.
struct ReadoutReader {
    readout::reader::LearnedModels models;
};

namespace {

// Cuts the message to fit and ends it with a zero: a capacity of 8 keeps 7 characters. The
// capacity is checked first because a zero would wrap round in the unsigned subtraction below.
void writeMessage(const std::string& message, char* error, int errorCapacity) {
    if (error == nullptr || errorCapacity <= 0) return;
    const size_t length = std::min(message.size(), static_cast<size_t>(errorCapacity) - 1);
    std::memcpy(error, message.data(), length);
    error[length] = '\0';
}

void writeReading(const readout::reader::Reading& reading, ReadoutReading& out) {
    // Clearing the whole struct also ends the text: at most capacity - 1 characters are copied
    // over the zeros.
    out = ReadoutReading{};
    const size_t length = std::min(reading.text.size(), static_cast<size_t>(READOUT_READER_TEXT_CAPACITY) - 1);
    std::memcpy(out.text, reading.text.data(), length);
    out.confidence = reading.confidence;
    for (int c = 0; c < 4; ++c) {
        // Corners lie flat as x, y pairs, so corner 2 fills places 4 and 5.
        out.corners[2 * c] = reading.corners[static_cast<size_t>(c)].x;
        out.corners[2 * c + 1] = reading.corners[static_cast<size_t>(c)].y;
    }
}

// Every return of readoutReaderRead passes through here, so count is set on failures too; a caller
// may pass null for it.
int finish(int code, int* count, int found) {
    if (count != nullptr) *count = found;
    return code;
}

}  // namespace

extern "C" {

READOUT_READER_API ReadoutReader* readoutReaderOpen(const char* modelFolder, char* error, int errorCapacity) {
    try {
        // Held by a unique_ptr until the release, so a failed load or an exception frees the
        // half-built reader.
        auto reader = std::make_unique<ReadoutReader>();
        std::string message;
        if (modelFolder == nullptr) {
            writeMessage("no model folder given", error, errorCapacity);
            return nullptr;
        }
        if (!readout::reader::loadLearnedModels(modelFolder, reader->models, message)) {
            writeMessage(message, error, errorCapacity);
            return nullptr;
        }
        // Success empties the caller's buffer, so no earlier message is left in it.
        writeMessage("", error, errorCapacity);
        return reader.release();
    } catch (const std::exception& e) {
        writeMessage(std::string("cannot open the reader: ") + e.what(), error, errorCapacity);
        return nullptr;
    } catch (...) {
        writeMessage("cannot open the reader", error, errorCapacity);
        return nullptr;
    }
}

// count receives the number of readings found, not written: 5 found with room for 3 writes the
// first 3, sets count to 5 and returns READOUT_READER_TRUNCATED. An image without readings is
// READOUT_READER_OK with count 0.
READOUT_READER_API int readoutReaderRead(ReadoutReader* reader, const unsigned char* imageBytes, int imageSize,
                                         ReadoutReading* readings, int capacity, int* count) {
    try {
        if (reader == nullptr) return finish(READOUT_READER_NO_READER, count, 0);
        if (imageBytes == nullptr || imageSize <= 0) return finish(READOUT_READER_NOT_AN_IMAGE, count, 0);
        const readout::reader::ColourImage image = readout::reader::decodeColour(imageBytes, imageSize);
        if (image.grey.empty()) return finish(READOUT_READER_NOT_AN_IMAGE, count, 0);
        const std::vector<readout::reader::Reading> found = readout::reader::readImage(
            image.grey, reader->models.recogniser, reader->models.sources, nullptr, image.colour, &reader->models.scorer);
        const int total = static_cast<int>(found.size());
        // A null array or a negative capacity means no room, which lets a caller ask for the count
        // alone.
        const int room = readings == nullptr ? 0 : std::max(0, capacity);
        for (int i = 0; i < std::min(total, room); ++i) writeReading(found[static_cast<size_t>(i)], readings[i]);
        return finish(total > room ? READOUT_READER_TRUNCATED : READOUT_READER_OK, count, total);
    } catch (...) {
        return finish(READOUT_READER_FAILED, count, 0);
    }
}

// Deleting a null handle does nothing; any other must come from readoutReaderOpen and be closed
// once.
READOUT_READER_API void readoutReaderClose(ReadoutReader* reader) { delete reader; }

}  // extern "C"
