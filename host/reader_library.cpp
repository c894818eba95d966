/*
 * Binds the learned reader's C functions to typed pointers and wraps two of them, so that callers
 * deal in strings and vectors. loadReaderLibrary must have succeeded first, as the wrappers call
 * through its pointers unchecked. The handle from openReader is the caller's to close, through
 * library.close.
 */
#include "host/reader_library.h"

#include <dlfcn.h>

#include <algorithm>

#include "host/library.h"

namespace readout::host {

namespace {

constexpr int firstCapacity = 8;
constexpr int errorCapacity = 1024;

Reading measuredReading(const ReadoutReading& found) {
    Reading reading;
    reading.text = found.text;
    reading.measured = true;
    reading.confidence = found.confidence;
    std::copy(std::begin(found.corners), std::end(found.corners), reading.corners.begin());
    return reading;
}

}  // namespace

bool loadReaderLibrary(const std::vector<std::string>& candidates, ReaderLibrary& library, std::string& error) {
    void* handle = openExporting(candidates, {"readoutReaderOpen", "readoutReaderRead", "readoutReaderClose"},
                                 "libreadout-reader.so", error);
    if (!handle) return false;
    // The handle is neither kept nor closed, so the library stays loaded and these pointers stay
    // valid.
    library.open = reinterpret_cast<decltype(library.open)>(dlsym(handle, "readoutReaderOpen"));
    library.read = reinterpret_cast<decltype(library.read)>(dlsym(handle, "readoutReaderRead"));
    library.close = reinterpret_cast<decltype(library.close)>(dlsym(handle, "readoutReaderClose"));
    return true;
}

ReadoutReader* openReader(const ReaderLibrary& library, const std::string& modelFolder, std::string& error) {
    std::string message(errorCapacity, '\0');
    ReadoutReader* reader = library.open(modelFolder.c_str(), message.data(), errorCapacity);
    // c_str() ends the message at its first zero; assigning message itself would carry all 1024
    // characters along.
    error = reader ? "" : message.c_str();
    return reader;
}

int readReadings(const ReaderLibrary& library, ReadoutReader* reader, const std::vector<unsigned char>& bytes,
                 std::vector<Reading>& readings) {
    std::vector<ReadoutReading> found(firstCapacity);
    int count = 0;
    int code = READOUT_READER_TRUNCATED;
    while (code == READOUT_READER_TRUNCATED) {
        // Relies on count holding the number needed after a truncated call: with 20 readings the
        // first call has room for 8, the buffer grows to 20 and the image is read again.
        found.resize(std::max(found.size(), static_cast<size_t>(count)));
        code = library.read(reader, bytes.data(), static_cast<int>(bytes.size()), found.data(),
                            static_cast<int>(found.size()), &count);
    }
    readings.clear();
    // With any other code the list stays empty.
    for (int i = 0; code == READOUT_READER_OK && i < count; ++i) {
        readings.push_back(measuredReading(found[static_cast<size_t>(i)]));
    }
    return code;
}

}  // namespace readout::host
