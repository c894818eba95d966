// A C++ host of the installed learned reader: reader_consumer MODEL_DIR IMAGE prints the best number in IMAGE.
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include <readout_reader.hpp>

// Builds a reader from the model directory, gives it the image's encoded bytes and prints the
// first reading; a std::exception thrown on the way ends in exit status 1.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " MODEL_DIR IMAGE\n";
        return 2;
    }
    try {
        readout::LearnedReader reader(argv[1]);
        std::ifstream file(argv[2], std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const readout::ReaderAnswer answer = reader.read(bytes);
        // Emptiness is checked here because front() on an empty vector is undefined.
        if (answer.code != READOUT_READER_OK || answer.readings.empty()) {
            std::cerr << "the reader answered " << answer.code << " with " << answer.readings.size() << " readings\n";
            return 1;
        }
        std::cout << answer.readings.front().text << "\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "cannot open the reader: " << error.what() << "\n";
        return 1;
    }
}
