/*
 * Packs indexes and outcomes into byte strings and moves such strings over a socket as frames,
 * each a 4-byte length and then the payload. Numbers travel as their raw bytes in the machine's
 * own order, so both ends must share byte order and type layout. The decoders take fields in the
 * order the encoders append them and refuse a payload that is too short or has bytes left over. A
 * field added to Outcome or Reading therefore has to be added on both sides.
 */
#include "host/worker_messages.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace readout::host {

namespace {

// 64 MiB. Checked before the buffer is sized, so a garbled length cannot ask for up to 4 GiB.
constexpr uint32_t largestFrame = 1u << 26;

// Copies the object's bytes as they lie, so T must be trivially copyable. T comes from the
// argument, which is why callers cast to fixed-width types.
template <typename T>
void append(std::string& out, T value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// "ab" takes 6 bytes: 4 for the length, 2 for the characters and no closing zero.
void appendString(std::string& out, const std::string& text) {
    append(out, static_cast<uint32_t>(text.size()));
    out += text;
}

// Reads fields in the order they were appended; any read past the end fails the whole decoding.
struct FieldReader {
    // Held by reference, so the payload must outlive the reader.
    const std::string& payload;
    size_t offset = 0;

    template <typename T>
    bool take(T& value) {
        // offset never passes the payload's size, so this subtraction cannot wrap round. memcpy is
        // used because a field may start at an unaligned address.
        if (payload.size() - offset < sizeof value) return false;
        std::memcpy(&value, payload.data() + offset, sizeof value);
        offset += sizeof value;
        return true;
    }

    bool takeString(std::string& text) {
        uint32_t size = 0;
        if (!take(size) || payload.size() - offset < size) return false;
        text.assign(payload, offset, size);
        offset += size;
        return true;
    }
};

void appendReading(std::string& out, const Reading& reading) {
    appendString(out, reading.text);
    // Confidence and corners follow even when this is 0, so a reading takes 41 bytes plus its text
    // either way.
    append(out, static_cast<uint8_t>(reading.measured));
    append(out, reading.confidence);
    for (const float coordinate : reading.corners) append(out, coordinate);
}

bool takeReading(FieldReader& reader, Reading& reading) {
    uint8_t measured = 0;
    // The encoder writes only 0 or 1 here, so a larger value means the payload is not one of its
    // own.
    if (!reader.takeString(reading.text) || !reader.take(measured) || measured > 1 ||
        !reader.take(reading.confidence)) {
        return false;
    }
    reading.measured = measured == 1;
    for (float& coordinate : reading.corners) {
        if (!reader.take(coordinate)) return false;
    }
    return true;
}

bool takeReadings(FieldReader& reader, std::vector<Reading>& readings) {
    uint32_t count = 0;
    if (!reader.take(count)) return false;
    readings.clear();
    // Nothing is reserved from count: a count that is too large fails when the bytes run out.
    for (uint32_t i = 0; i < count; ++i) {
        Reading reading;
        if (!takeReading(reader, reading)) return false;
        readings.push_back(reading);
    }
    return true;
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL makes a closed peer an
        // error returned here instead of a SIGPIPE, which would by default end the process.
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

bool readAll(int fd, char* data, size_t size) {
    while (size > 0) {
        const ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR) continue;
        // 0 means the other end has closed, so the end of the stream and a frame cut short both
        // give false.
        if (got <= 0) return false;
        data += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

}  // namespace

bool sendFrame(int fd, const std::string& payload) {
    // The length, then the payload where it is: an image's frame is not copied once more.
    const auto size = static_cast<uint32_t>(payload.size());
    return writeAll(fd, reinterpret_cast<const char*>(&size), sizeof size) && writeAll(fd, payload.data(), size);
}

bool receiveFrame(int fd, std::string& payload) {
    uint32_t size = 0;
    if (!readAll(fd, reinterpret_cast<char*>(&size), sizeof size) || size > largestFrame) return false;
    payload.resize(size);
    return readAll(fd, payload.data(), size);
}

std::string encodeIndex(size_t index) {
    std::string payload;
    append(payload, static_cast<uint64_t>(index));
    return payload;
}

bool decodeIndex(const std::string& payload, size_t& index) {
    FieldReader reader{payload};
    uint64_t value = 0;
    if (!reader.take(value) || reader.offset != payload.size()) return false;
    index = static_cast<size_t>(value);
    return true;
}

std::string encodeOutcome(size_t index, const Outcome& outcome) {
    // The index comes first, in the same 8 bytes that encodeIndex gives on its own.
    std::string payload = encodeIndex(index);
    append(payload, static_cast<int32_t>(outcome.status));
    append(payload, outcome.milliseconds);
    appendString(payload, outcome.text);
    appendString(payload, outcome.message);
    append(payload, static_cast<uint32_t>(outcome.readings.size()));
    for (const Reading& reading : outcome.readings) appendReading(payload, reading);
    return payload;
}

bool decodeOutcome(const std::string& payload, size_t& index, Outcome& outcome) {
    FieldReader reader{payload};
    uint64_t value = 0;
    int32_t status = 0;
    if (!reader.take(value) || !reader.take(status) || !reader.take(outcome.milliseconds) ||
        !reader.takeString(outcome.text) || !reader.takeString(outcome.message) ||
        !takeReadings(reader, outcome.readings) || reader.offset != payload.size()) {
        return false;
    }
    // Set only once the whole payload has been accepted. After a false, other fields of outcome
    // may already be overwritten, so it should not be used.
    index = static_cast<size_t>(value);
    outcome.status = static_cast<Status>(status);
    return true;
}

}  // namespace readout::host
