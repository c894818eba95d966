// A C++ host of the installed library: consumer PROTOTXT WEIGHTS IMAGE prints the number in IMAGE.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <readout.h>

// Loads the network first, then hands the whole encoded file to ocrPredict with a 64-byte text
// buffer; exit status 2 means wrong usage, 1 a failed load or prediction.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: " << argv[0] << " PROTOTXT WEIGHTS IMAGE\n";
        return 2;
    }
    if (!ocrInit(argv[1], argv[2])) {
        std::cerr << "cannot load the network\n";
        return 1;
    }
    std::ifstream file(argv[3], std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string text(64, '\0');
    const int code = ocrPredict(bytes.data(), static_cast<int>(bytes.size()), text.data(), static_cast<int>(text.size()));
    if (code != READOUT_OK) {
        std::cerr << "ocrPredict answered " << code << "\n";
        return 1;
    }
    // The string stays 64 characters long whatever was written, so c_str() ends the output at the
    // first NUL instead of printing the padding.
    std::cout << text.c_str() << "\n";
    return 0;
}
