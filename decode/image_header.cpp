/*
 * Finds the format and pixel size of an encoded image without decoding its pixels. readImageHeader
 * takes the first row of formats() whose signature matches and passes the bytes to that row's size
 * function, if it has one, which fills the header through setSize. Binary fields are read through
 * Bytes, and text headers through Text, a cursor over it. Whether a size is acceptable is not
 * judged here: zero or negative sides can come back as sized, so the caller must check them.
 */
#include "decode/image_header.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string_view>

namespace readout::decode {

namespace {

using namespace std::string_view_literals;  // the magic numbers hold zero bytes

// A number in a text header longer than this is taken as this, which is larger than any limit.
constexpr int64_t hugeNumber = int64_t{1} << 40;

// Bounds-checked reads of the encoded bytes; a read past the end fails.
struct Bytes {
    const unsigned char* data;
    size_t size;

    // Subtracting instead of adding offset and count keeps a huge count taken from the input from
    // wrapping round. With size 12 and offset 10, a count of 4 fails because only 2 bytes are
    // left.
    bool has(size_t offset, size_t count) const { return offset <= size && count <= size - offset; }
    bool startsWith(size_t offset, std::string_view magic) const {
        return has(offset, magic.size()) && std::memcmp(data + offset, magic.data(), magic.size()) == 0;
    }
    // Does not check the range itself: has() must cover offset and count first. A count above 8
    // would lose the leading bytes.
    uint64_t big(size_t offset, int count) const {
        uint64_t value = 0;
        for (int i = 0; i < count; ++i) value = value << 8 | data[offset + i];
        return value;
    }
    // Least significant byte first, with the same precondition as big: the bytes 80 02 give
    // 0x0280, which is 640.
    uint64_t little(size_t offset, int count) const {
        uint64_t value = 0;
        for (int i = count - 1; i >= 0; --i) value = value << 8 | data[offset + i];
        return value;
    }
};

// Returns true so that a size function can end with it. It records the numbers as they are,
// without checking their range.
bool setSize(ImageHeader& header, int64_t width, int64_t height) {
    header.width = width;
    header.height = height;
    header.sized = true;
    return true;
}

// Text headers (the portable maps, PAM, PFM): decimal numbers between white space and # comments.
struct Text {
    // Held by reference, so the Bytes must live as long as the cursor.
    const Bytes& bytes;
    size_t at;

    bool ended() const { return at >= bytes.size; }
    // The -1 at the end is neither a space nor a digit to isspace and isdigit, so loops testing
    // peek() stop there.
    int peek() const { return ended() ? -1 : bytes.data[at]; }
    void skipSpaceAndComments() {
        while (!ended()) {
            if (std::isspace(peek())) {
                ++at;
            } else if (peek() == '#') {
                while (!ended() && peek() != '\n' && peek() != '\r') ++at;
            } else {
                return;
            }
        }
    }
    // Reads an unsigned number and stops at the first byte that is no digit; a sign makes it fail.
    // The cursor has then still moved past the white space and comments.
    bool number(int64_t& value) {
        skipSpaceAndComments();
        if (!std::isdigit(peek())) return false;
        value = 0;
        while (std::isdigit(peek())) {
            // Capping at every digit keeps value * 10 far from overflow however many digits
            // follow, while the loop still consumes them all.
            value = std::min(hugeNumber, value * 10 + (peek() - '0'));
            ++at;
        }
        return true;
    }
    // Empty only at the end of the bytes, since the skip leaves the cursor on a byte that is
    // neither space nor #. Loops over words rely on this to finish.
    std::string word() {
        skipSpaceAndComments();
        std::string text;
        while (!ended() && !std::isspace(peek()) && peek() != '#') text += static_cast<char>(bytes.data[at++]);
        return text;
    }
};

bool sizePng(const Bytes& b, ImageHeader& h) {
    // The first chunk must be IHDR: width and height, four bytes each.
    if (!b.has(8, 16) || !b.startsWith(12, "IHDR")) return false;
    // Read as unsigned 32-bit numbers, so a huge side stays positive in 64 bits and can be refused
    // as too large.
    return setSize(h, static_cast<int64_t>(b.big(16, 4)), static_cast<int64_t>(b.big(20, 4)));
}

// The range also holds three markers that are no frame headers: c4 defines Huffman tables, c8 is
// reserved and cc sets arithmetic coding conditions.
bool isJpegFrame(int marker) {
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Walks the markers as the JPEG decoder does, skipping stray bytes between them, up to the first frame header.
bool sizeJpeg(const Bytes& b, ImageHeader& h) {
    // Starts after the two-byte start-of-image marker that the signature match has already seen.
    size_t at = 2;
    for (;;) {
        while (at < b.size && b.data[at] != 0xff) ++at;
        while (at < b.size && b.data[at] == 0xff) ++at;
        if (at >= b.size) return false;
        const int marker = b.data[at++];
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) continue;  // no length
        if (marker == 0xd8 || marker == 0xd9 || marker == 0xda) return false;  // no frame before the data
        if (!b.has(at, 2)) return false;
        const size_t length = b.big(at, 2);
        // The length counts its own two bytes; a smaller one would leave the walk inside the
        // length field.
        if (length < 2) return false;
        if (isJpegFrame(marker)) {
            if (!b.has(at, 8)) return false;
            // After the length come one byte of sample precision, the height and then the width,
            // so the height is at + 3 and the width at + 5.
            return setSize(h, static_cast<int64_t>(b.big(at + 5, 2)), static_cast<int64_t>(b.big(at + 3, 2)));
        }
        // This may pass the end of the bytes; the tests at the top of the loop then end the walk.
        at += length;
    }
}

bool sizeBmp(const Bytes& b, ImageHeader& h) {
    if (!b.has(14, 4)) return false;
    const uint64_t headerSize = b.little(14, 4);
    // The oldest header, 12 bytes long, stores its sides in 16 bits; the longer ones use 32.
    if (headerSize == 12 && b.has(18, 4)) return setSize(h, b.little(18, 2), b.little(20, 2));
    if (headerSize < 36 || !b.has(18, 8)) return false;
    // Both are signed; a negative height means rows from the top.
    const auto width = static_cast<int32_t>(b.little(18, 4));
    const auto height = static_cast<int32_t>(b.little(22, 4));
    // Widened before abs, because the lowest 32-bit value has no positive counterpart in 32 bits.
    return setSize(h, std::abs(int64_t{width}), std::abs(int64_t{height}));
}

bool sizeWebp(const Bytes& b, ImageHeader& h) {
    if (b.startsWith(12, "VP8 ") && b.has(20, 10) && b.startsWith(23, "\x9d\x01\x2a"sv)) {
        // Only the low 14 bits are the side; the two above them are a scaling hint.
        return setSize(h, b.little(26, 2) & 0x3fff, b.little(28, 2) & 0x3fff);
    }
    if (b.startsWith(12, "VP8L") && b.has(20, 5) && b.data[20] == 0x2f) {
        const uint64_t bits = b.little(21, 4);
        // Each side is stored less one in 14 bits: 640 by 480 is held as 639 in the low bits and
        // 479 in the next.
        return setSize(h, (bits & 0x3fff) + 1, ((bits >> 14) & 0x3fff) + 1);
    }
    if (b.startsWith(12, "VP8X") && b.has(20, 10)) {  // the canvas, which holds every frame
        // The canvas sides are also stored less one, in 24 bits each.
        return setSize(h, b.little(24, 3) + 1, b.little(27, 3) + 1);
    }
    return false;
}

// The first image file directory, in either byte order, classic or big; each size tag at its largest.
bool sizeTiff(const Bytes& b, ImageHeader& h) {
    const bool little = b.data[0] == 'I';
    const auto read = [&](size_t offset, int count) { return little ? b.little(offset, count) : b.big(offset, count); };
    // The matched signature guarantees the first four bytes, so this can be read before any length
    // check. 42 marks the classic layout and 43 the big one, with wider counts, offsets and
    // entries.
    const bool big = read(2, 2) == 43;
    const int countSize = big ? 8 : 2;
    const int entrySize = big ? 20 : 12;
    const int valueOffset = big ? 12 : 8;
    if (!b.has(0, big ? 16 : 8)) return false;
    const uint64_t directory = big ? read(8, 8) : read(4, 4);
    if (directory > b.size || !b.has(directory, countSize)) return false;
    const uint64_t entries = read(directory, countSize);
    int64_t width = -1;
    int64_t height = -1;
    for (uint64_t i = 0; i < entries; ++i) {
        const uint64_t entry = directory + countSize + i * entrySize;
        // A directory cut short is not a failure in itself: the size still counts if both tags
        // came before the cut.
        if (!b.has(entry, entrySize)) break;
        const uint64_t tag = read(entry, 2);
        // Tag 256 is the image width and 257 its height.
        if (tag != 256 && tag != 257) continue;
        const uint64_t type = read(entry + 2, 2);
        const int valueSize = type == 3 ? 2 : type == 4 ? 4 : type == 16 ? 8 : 0;  // SHORT, LONG, LONG8
        if (valueSize == 0) return false;
        // Capped while still unsigned, since a 64-bit value with its top bit set would turn
        // negative in the cast.
        const auto value = static_cast<int64_t>(std::min<uint64_t>(read(entry + valueOffset, valueSize), hugeNumber));
        int64_t& side = tag == 256 ? width : height;
        // A repeated tag cannot lower the size: 640 followed by 800 gives 800, and so does the
        // reverse order.
        side = std::max(side, value);
    }
    if (width < 0 || height < 0) return false;
    return setSize(h, width, height);
}

bool sizePortableMap(const Bytes& b, ImageHeader& h) {
    // Starts after the two signature characters. PFM shares this function because its header also
    // begins with width and height.
    Text text{b, 2};
    int64_t width = 0;
    int64_t height = 0;
    if (!text.number(width) || !text.number(height)) return false;
    return setSize(h, width, height);
}

bool sizePam(const Bytes& b, ImageHeader& h) {
    Text text{b, 2};
    // -1 marks a side not seen yet, so a header lacking either one fails below, while an explicit
    // 0 is passed on.
    int64_t width = -1;
    int64_t height = -1;
    for (std::string word = text.word(); !word.empty() && word != "ENDHDR"; word = text.word()) {
        int64_t value = 0;
        if (word == "WIDTH" && text.number(value)) width = std::max(width, value);
        if (word == "HEIGHT" && text.number(value)) height = std::max(height, value);
    }
    if (width < 0 || height < 0) return false;
    return setSize(h, width, height);
}

bool sizeSunRaster(const Bytes& b, ImageHeader& h) {
    if (!b.has(4, 8)) return false;
    // Taken as signed: a side of 2^31 or more comes out negative, which refusalOfHeader rejects.
    return setSize(h, static_cast<int32_t>(b.big(4, 4)), static_cast<int32_t>(b.big(8, 4)));
}

// Radiance HDR: the decoder reads its header in pieces of at most 127 bytes, each up to a line end; the piece
// that starts with a line end closes the header, and the next one gives the size as "-Y height +X width".
bool sizeHdr(const Bytes& b, ImageHeader& h) {
    constexpr size_t piece = 127;
    size_t at = 0;
    const auto next = [&](std::string_view& text) {
        if (at >= b.size) return false;
        const size_t begin = at;
        // The line end is kept in the piece. A line of exactly 127 bytes therefore leaves its line
        // end to start the next piece, and that closes the header just as an empty line does.
        while (at < b.size && at - begin < piece && b.data[at++] != '\n') {
        }
        text = std::string_view(reinterpret_cast<const char*>(b.data) + begin, at - begin);
        return true;
    };
    std::string_view text;
    if (!next(text)) return false;  // the signature line
    do {
        if (!next(text)) return false;
    } while (text.empty() || text[0] != '\n');
    if (!next(text)) return false;
    const std::string line(text);
    // The braces matter: in aggregate initialisation they keep the temporary Bytes alive as long
    // as size, whose member refers to it.
    Text size{Bytes{reinterpret_cast<const unsigned char*>(line.data()), line.size()}, 0};
    int64_t width = 0;
    int64_t height = 0;
    if (size.word() != "-Y" || !size.number(height) || size.word() != "+X" || !size.number(width)) return false;
    return setSize(h, width, height);
}

bool sizeExr(const Bytes& b, ImageHeader& h) {
    constexpr uint64_t deepData = 0x800;
    constexpr uint64_t multipart = 0x1000;
    // Deep and multipart files are turned down here, so the walk below deals with a single header.
    if (!b.has(4, 4) || (b.little(4, 4) & (deepData | multipart))) return false;
    size_t at = 8;
    const auto text = [&](std::string& out) {
        out.clear();
        while (at < b.size && b.data[at] != 0) out += static_cast<char>(b.data[at++]);
        // Steps over the closing zero; false when the bytes ended before one was found.
        return at++ < b.size;
    };
    std::string name;
    std::string type;
    // Each attribute is a name, a type, a four-byte length and the value. An empty name ends the
    // header, and reaching it without a data window is a failure.
    while (text(name) && !name.empty()) {
        if (!text(type) || !b.has(at, 4)) return false;
        const uint64_t length = b.little(at, 4);
        at += 4;
        if (!b.has(at, length)) return false;
        if (name == "dataWindow" && type == "box2i" && length == 16) {
            const auto corner = [&](int i) { return int64_t{static_cast<int32_t>(b.little(at + 4 * i, 4))}; };
            // Both corners are inside the window, hence the + 1: (0, 0) to (1919, 1079) is 1920 by
            // 1080. The corners are 64-bit, so the subtraction cannot overflow.
            return setSize(h, corner(2) - corner(0) + 1, corner(3) - corner(1) + 1);
        }
        at += length;
    }
    return false;
}

// The codestream's size marker: the image is the reference grid less its offset, in Csiz components.
bool sizeCodestream(const Bytes& b, size_t at, ImageHeader& h) {
    // The 38 bytes after the two markers reach to the end of the component count at + 40.
    if (!b.startsWith(at, "\xff\x4f\xff\x51"sv) || !b.has(at + 4, 38)) return false;
    const auto grid = [&](int i) { return static_cast<int64_t>(b.big(at + 8 + 4 * i, 4)); };
    // Values 0 and 1 are the grid's width and height, 2 and 3 the image's offset in it. A grid of
    // 1000 with an offset of 200 gives a side of 800.
    if (grid(2) > grid(0) || grid(3) > grid(1)) return false;
    h.planes = std::max<int64_t>(h.planes, static_cast<int64_t>(b.big(at + 40, 2)));
    // Keeps a larger size already taken from a JP2 header box; for a bare codestream the earlier
    // sides are 0.
    return setSize(h, std::max(h.width, grid(0) - grid(2)), std::max(h.height, grid(1) - grid(3)));
}

// A JP2 file's boxes: the header box's image size and the codestream's, the larger of each.
bool sizeJp2(const Bytes& b, ImageHeader& h) {
    bool codestream = false;
    // Takes itself as a parameter because a lambda cannot name itself; the recursion goes into the
    // jp2h box, which holds ihdr.
    const auto walk = [&](size_t at, size_t end, auto& self) -> void {
        while (at + 8 <= end && b.has(at, 8)) {
            uint64_t length = b.big(at, 4);
            size_t content = at + 8;
            // A length of 1 means that the real one follows in 8 bytes, and 0 means that the box
            // runs to the end of its container.
            if (length == 1 && b.has(at + 8, 8)) {
                length = b.big(at + 8, 8);
                content = at + 16;
            } else if (length == 0) {
                length = end - at;
            }
            // The length includes the box's own header, so this test makes every step move forward
            // and keeps a box within its container.
            if (length < content - at || length > end - at) return;
            if (b.startsWith(at + 4, "jp2h")) self(content, at + length, self);
            if (b.startsWith(at + 4, "ihdr") && b.has(content, 10)) {
                h.planes = std::max<int64_t>(h.planes, static_cast<int64_t>(b.big(content + 8, 2)));
                // The ihdr box stores the height before the width.
                setSize(h, std::max<int64_t>(h.width, b.big(content + 4, 4)),
                        std::max<int64_t>(h.height, b.big(content, 4)));
            }
            if (b.startsWith(at + 4, "jp2c")) codestream = sizeCodestream(b, content, h);
            at += length;
        }
    };
    walk(0, b.size, walk);
    // A header box alone is not enough: without a readable codestream this fails, although setSize
    // may have marked the header as sized.
    return codestream;
}

bool sizeJ2k(const Bytes& b, ImageHeader& h) { return sizeCodestream(b, 0, h); }

bool isSpaceAt(const Bytes& b, size_t offset) { return b.has(offset, 1) && std::isspace(b.data[offset]); }

struct Format {
    std::string_view name;
    bool (*matches)(const Bytes&);
    bool (*readSize)(const Bytes&, ImageHeader&);  // null for a format the library does not read
    bool floatingPoint = false;
};

// Order decides when several signatures fit: DICOM, found only at byte 128, comes last, so a
// format recognised at the start wins. The array size must match the rows, as a missing row would
// hold a null matches pointer that readImageHeader calls.
const std::array<Format, 17>& formats() {
    static const std::array<Format, 17> all = {{
        {"PNG", [](const Bytes& b) { return b.startsWith(0, "\x89PNG\r\n\x1a\n"sv); }, sizePng},
        {"JPEG", [](const Bytes& b) { return b.startsWith(0, "\xff\xd8\xff"sv); }, sizeJpeg},
        {"BMP", [](const Bytes& b) { return b.startsWith(0, "BM"); }, sizeBmp},
        {"TIFF",
         [](const Bytes& b) {
             // Both byte orders, each with * (42) for classic files and + (43) for big ones;
             // sizeTiff tells them apart again.
             return b.startsWith(0, "II*\0"sv) || b.startsWith(0, "MM\0*"sv) || b.startsWith(0, "II+\0"sv) ||
                    b.startsWith(0, "MM\0+"sv);
         },
         sizeTiff},
        {"WebP", [](const Bytes& b) { return b.startsWith(0, "RIFF") && b.startsWith(8, "WEBP"); }, sizeWebp},
        {"JPEG 2000", [](const Bytes& b) { return b.startsWith(0, "\0\0\0\x0cjP  \r\n\x87\n"sv); }, sizeJp2},
        {"JPEG 2000", [](const Bytes& b) { return b.startsWith(0, "\xff\x4f\xff\x51"sv); }, sizeJ2k},
        {"portable map",
         [](const Bytes& b) { return b.has(0, 3) && b.data[0] == 'P' && b.data[1] >= '1' && b.data[1] <= '6' &&
                                     isSpaceAt(b, 2); },
         sizePortableMap},
        {"PAM", [](const Bytes& b) { return b.startsWith(0, "P7") && isSpaceAt(b, 2); }, sizePam},
        {"PFM", [](const Bytes& b) { return (b.startsWith(0, "Pf") || b.startsWith(0, "PF")) && isSpaceAt(b, 2); },
         sizePortableMap, true},
        {"Sun raster", [](const Bytes& b) { return b.startsWith(0, "\x59\xa6\x6a\x95"sv); }, sizeSunRaster},
        {"Radiance HDR", [](const Bytes& b) { return b.startsWith(0, "#?RADIANCE") || b.startsWith(0, "#?RGBE"); },
         sizeHdr, true},
        {"OpenEXR", [](const Bytes& b) { return b.startsWith(0, "\x76\x2f\x31\x01"sv); }, sizeExr, true},
        {"GIF", [](const Bytes& b) { return b.startsWith(0, "GIF8"); }, nullptr},
        {"PDF", [](const Bytes& b) { return b.startsWith(0, "%PDF"); }, nullptr},
        {"HEIC or AVIF", [](const Bytes& b) { return b.startsWith(4, "ftypheic") || b.startsWith(4, "ftypavif"); },
         nullptr},
        {"DICOM", [](const Bytes& b) { return b.startsWith(128, "DICM"); }, nullptr},
    }};
    return all;
}

}  // namespace

ImageHeader readImageHeader(const unsigned char* bytes, size_t size) {
    ImageHeader header;
    if (bytes == nullptr) return header;
    const Bytes b{bytes, size};
    for (const Format& format : formats()) {
        if (!format.matches(b)) continue;
        header.format = std::string(format.name);
        header.readable = format.readSize != nullptr;
        header.floatingPoint = format.floatingPoint;
        // Clears what a failed size function may have set, as sizeJp2 can; the format name stays
        // available to the caller.
        if (header.readable && !format.readSize(b, header)) header.sized = false;
        return header;
    }
    return header;
}

}  // namespace readout::decode
