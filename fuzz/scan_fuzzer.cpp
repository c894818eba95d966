// Arbitrary bytes as an image, read harder with the default network.
#include "fuzz_reading.h"
#include "readout_scan.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    readout::fuzz::startReading();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    readout::fuzz::checkReading(scanPredict, data, size);
    return 0;
}
