#pragma once

#include <cstddef>
#include <cstdint>

namespace readout::fuzz {

using ReadFunction = int (*)(const unsigned char* imageBytes, int imageSize, char* text, int textCapacity);

// Runs OpenCV on one thread, whose own threads would compete with the machine's other work for every input, and
// loads the shipped network; aborts when it does not load.
void startReading();

// Reads the bytes and aborts on any fault: a code other than that of an image read or of no image, a byte
// written past the capacity given, an answer without its terminating zero.
void checkReading(ReadFunction read, const uint8_t* data, size_t size);

}  // namespace readout::fuzz
