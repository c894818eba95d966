#include "files/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace readout::files {

namespace {

constexpr size_t chunkSize = 1 << 16;

// strerror's text, as the rest of a sentence.
std::string systemError(int code) {
    std::string text = std::strerror(code);
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

std::string tooLarge(size_t mostBytes) { return "too large: more than " + std::to_string(mostBytes) + " bytes"; }

// Reads up to mostBytes + 1 bytes into the room the bytes have, doubling it when it is full but never past that
// many: an endless input costs what the limit allows, and a regular file, whose room is its size and a byte for
// the end, no more than itself.
bool readAll(int fd, std::vector<unsigned char>& bytes, std::string& error, size_t mostBytes) {
    bytes.clear();
    const size_t most = mostBytes == SIZE_MAX ? SIZE_MAX : mostBytes + 1;
    for (;;) {
        const size_t used = bytes.size();
        if (used == most) {
            bytes.clear();
            bytes.shrink_to_fit();
            error = tooLarge(mostBytes);
            return false;
        }
        if (used == bytes.capacity()) bytes.reserve(std::min(most, std::max(2 * used, used + chunkSize)));
        const size_t room = std::min({chunkSize, most - used, bytes.capacity() - used});
        bytes.resize(used + room);
        const ssize_t got = ::read(fd, bytes.data() + used, room);
        if (got < 0 && errno == EINTR) {
            bytes.resize(used);
            continue;
        }
        if (got < 0) {
            error = "cannot be read: " + systemError(errno);
            bytes.clear();
            return false;
        }
        bytes.resize(used + static_cast<size_t>(got));
        if (got == 0) return true;
    }
}

}  // namespace

bool readFileBytes(const std::string& path, std::vector<unsigned char>& bytes, std::string& error,
                   size_t mostBytes) {
    // Without O_NONBLOCK, opening a pipe that no one writes to would wait for a writer for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno == ENOENT ? "no such file" : "cannot be opened: " + systemError(errno);
        return false;
    }
    struct stat status {};
    bool ok = ::fstat(fd, &status) == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0;
    if (!ok) {
        error = "cannot be read: " + systemError(errno);
    } else if (S_ISREG(status.st_mode) && static_cast<uint64_t>(status.st_size) > mostBytes) {
        error = tooLarge(mostBytes);
        ok = false;
    } else {
        if (S_ISREG(status.st_mode)) bytes.reserve(static_cast<size_t>(status.st_size) + 1);
        ok = readAll(fd, bytes, error, mostBytes);
    }
    ::close(fd);
    return ok;
}

bool readStandardInput(std::vector<unsigned char>& bytes, std::string& error, size_t mostBytes) {
    return readAll(STDIN_FILENO, bytes, error, mostBytes);
}

}  // namespace readout::files
