/*
 * Builds encoded image files as byte vectors in memory, mostly to declare a size that the data
 * behind the header doesn't match. imageDeclaring picks a builder by format. The JPEG, TIFF and
 * BMP builders encode a 16 x 16 image with OpenCV and overwrite its size fields in place, while
 * the others write the header from nothing with the byte helpers. The PNG builders share putChunk
 * and header, and cmykJpeg and blackPng drive libjpeg and zlib directly. The functions share no
 * state, so they can be called in any order.
 */
#include "support/odd_images.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include <jpeglib.h>
#include <opencv2/imgcodecs.hpp>
#include <zlib.h>

namespace readout::testing {

namespace {

// Most significant byte first: 720 (0x2d0) is appended as 0, 0, 2, 0xd0. The cast keeps the low
// eight bits of each shifted value.
void putBigEndian(std::vector<unsigned char>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

void putLittleEndian(std::vector<unsigned char>& out, uint64_t value, int count) {
    for (int i = 0; i < count; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// Overwrites in place, so the file keeps its length and later offsets stay valid. at() throws when
// the field would lie beyond the end.
void setLittleEndian(std::vector<unsigned char>& out, size_t offset, uint64_t value, int count) {
    for (int i = 0; i < count; ++i) out.at(offset + i) = static_cast<unsigned char>(value >> (8 * i));
}

// Bytes above `count` are dropped: with a count of 2, 320 is stored as 1, 0x40, but 65536 as 0, 0.
void setBigEndian(std::vector<unsigned char>& out, size_t offset, uint64_t value, int count) {
    for (int i = 0; i < count; ++i) out.at(offset + i) = static_cast<unsigned char>(value >> (8 * (count - 1 - i)));
}

// The length counts the data alone, while the checksum covers type and data. That is why the two
// are joined in `typed` before the CRC is taken.
void putChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
    putBigEndian(out, static_cast<uint32_t>(data.size()));
    std::vector<unsigned char> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    putBigEndian(out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// Thirteen bytes in the order PNG fixes: bit depth comes before colour type, the reverse of the
// parameters. The three zeros select deflate, the standard filter set and no interlacing.
std::vector<unsigned char> header(uint32_t width, uint32_t height, int colourType, int bitDepth) {
    std::vector<unsigned char> ihdr;
    putBigEndian(ihdr, width);
    putBigEndian(ihdr, height);
    ihdr.push_back(static_cast<unsigned char>(bitDepth));
    ihdr.push_back(static_cast<unsigned char>(colourType));
    ihdr.insert(ihdr.end(), {0, 0, 0});
    return ihdr;
}

std::vector<unsigned char> compressed(const std::vector<unsigned char>& raw) {
    // compressBound gives the worst case, so compress has room even for data that doesn't shrink.
    // compress then replaces `size` with the length really written, to which the vector is cut.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> out(size);
    if (compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size())) != Z_OK)
        throw std::runtime_error("zlib failed");
    out.resize(size);
    return out;
}

// PNG wants the palette before the image data. An empty palette leaves the PLTE chunk out.
std::vector<unsigned char> png(const std::vector<unsigned char>& ihdr, const std::vector<unsigned char>& palette,
                               const std::vector<unsigned char>& raw) {
    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    putChunk(out, "IHDR", ihdr);
    if (!palette.empty()) putChunk(out, "PLTE", palette);
    putChunk(out, "IDAT", compressed(raw));
    putChunk(out, "IEND", {});
    return out;
}

// The 64 bytes of data are a fixed amount, whatever size the header text declares.
std::vector<unsigned char> textWithData(const std::string& header) {
    std::vector<unsigned char> out(header.begin(), header.end());
    out.insert(out.end(), 64, 0x80);
    return out;
}

std::vector<unsigned char> encodedSmall(const std::string& extension, const std::vector<int>& params = {}) {
    const cv::Mat image(16, 16, CV_8UC1, cv::Scalar(128));
    std::vector<unsigned char> bytes;
    cv::imencode(extension, image, bytes, params);
    return bytes;
}

// The frame header's height and width, after the marker, its length and the sample precision.
std::vector<unsigned char> jpegDeclaring(uint32_t width, int64_t height, bool progressive) {
    std::vector<unsigned char> bytes = encodedSmall(".jpg", {cv::IMWRITE_JPEG_PROGRESSIVE, progressive ? 1 : 0});
    // The search starts behind the two-byte start marker. The bound keeps the last byte written, i
    // + 8, inside the file.
    for (size_t i = 2; i + 9 < bytes.size(); ++i) {
        // 0xc0 marks a baseline frame and 0xc2 a progressive one, so both settings of
        // `progressive` are found here.
        if (bytes[i] == 0xff && (bytes[i + 1] == 0xc0 || bytes[i + 1] == 0xc2)) {
            // Two bytes of marker, two of length and one of precision put the height at i + 5. The
            // fields are 16 bits wide: 70000 would be stored as 4464.
            setBigEndian(bytes, i + 5, static_cast<uint64_t>(height), 2);
            setBigEndian(bytes, i + 7, width, 2);
            return bytes;
        }
    }
    throw std::runtime_error("no JPEG frame header");
}

// OpenCV's little-endian TIFF with its width and length tags changed.
std::vector<unsigned char> tiffDeclaring(uint32_t width, int64_t height) {
    std::vector<unsigned char> bytes = encodedSmall(".tiff");
    // Little-endian, so it starts from the highest byte and shifts the lower ones in. It reads
    // `bytes` by reference and sees the edits made below.
    const auto read = [&](size_t offset, int count) {
        uint64_t value = 0;
        for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes.at(offset + i);
        return value;
    };
    // Bytes 4 to 7 of a TIFF hold the offset of its first directory.
    const size_t directory = read(4, 4);
    for (uint64_t i = 0; i < read(directory, 2); ++i) {
        // A two-byte entry count comes first, then entries of 12 bytes: tag, type, count, and the
        // value at offset 8. Entry 3 thus starts 38 bytes into the directory.
        const size_t entry = directory + 2 + 12 * i;
        const uint64_t tag = read(entry, 2);
        if (tag != 256 && tag != 257) continue;
        // The type is set along with the value because a width stored as a 16-bit SHORT would be
        // read as two bytes, cutting sizes above 65535.
        setLittleEndian(bytes, entry + 2, 4, 2);  // LONG
        setLittleEndian(bytes, entry + 8, tag == 256 ? width : static_cast<uint64_t>(height), 4);
    }
    return bytes;
}

std::vector<unsigned char> bmpDeclaring(uint32_t width, int64_t height) {
    std::vector<unsigned char> bytes = encodedSmall(".bmp");
    setLittleEndian(bytes, 18, width, 4);
    // Going through int32_t keeps the sign in two's complement: -480 is stored as 0xfffffe20, low
    // byte first.
    setLittleEndian(bytes, 22, static_cast<uint64_t>(static_cast<int32_t>(height)), 4);
    return bytes;
}

std::vector<unsigned char> sunRasterDeclaring(uint32_t width, int64_t height) {
    std::vector<unsigned char> out = {0x59, 0xa6, 0x6a, 0x95};
    // The fourth field, 64, is the data length and must match the 64 bytes appended below.
    for (uint64_t field : {uint64_t{width}, static_cast<uint64_t>(height), uint64_t{8}, uint64_t{64}, uint64_t{1},
                           uint64_t{0}, uint64_t{0}}) {
        putBigEndian(out, static_cast<uint32_t>(field));
    }
    out.insert(out.end(), 64, 0x80);
    return out;
}

// An extended WebP header: its canvas size, and no frame.
std::vector<unsigned char> webpDeclaring(uint32_t width, int64_t height) {
    // The RIFF length 22 is 4 bytes of "WEBP", 8 of chunk header and 10 of payload. Those 10 are
    // the four zero bytes here and two sizes of three bytes.
    std::vector<unsigned char> out = {'R', 'I', 'F', 'F', 22, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'X', 10, 0, 0, 0,
                                      0, 0, 0, 0};
    // WebP stores each side less one: 720 becomes 719, the bytes 0xcf, 2, 0.
    putLittleEndian(out, width - 1, 3);
    putLittleEndian(out, static_cast<uint64_t>(height) - 1, 3);
    return out;
}

// A JPEG 2000 codestream's start and size marker, one tile, each component 8-bit and not subsampled.
std::vector<unsigned char> jpeg2000Declaring(uint32_t width, int64_t height, int components) {
    std::vector<unsigned char> out = {0xff, 0x4f, 0xff, 0x51};
    const auto put16 = [&](uint32_t value) {
        out.push_back(static_cast<unsigned char>(value >> 8));
        out.push_back(static_cast<unsigned char>(value));
    };
    // The segment length counts itself: 2 bytes, 2 of capabilities, 32 for the eight fields and 2
    // for the component count make 38, plus 3 per component. One component gives 41.
    put16(38 + 3 * components);
    put16(0);
    // Image size, image origin, tile size and tile origin. A tile as large as the image, at the
    // same origin, gives the single tile.
    for (uint64_t field : {uint64_t{width}, static_cast<uint64_t>(height), uint64_t{0}, uint64_t{0}, uint64_t{width},
                           static_cast<uint64_t>(height), uint64_t{0}, uint64_t{0}}) {
        putBigEndian(out, static_cast<uint32_t>(field));
    }
    put16(components);
    // Bit depth is stored less one, so 7 means 8 bits; the ones are the horizontal and vertical
    // sampling steps.
    for (int c = 0; c < components; ++c) out.insert(out.end(), {7, 1, 1});
    out.insert(out.end(), {0xff, 0xd9});
    return out;
}

// An OpenEXR header whose data window is the size, and no pixel data.
std::vector<unsigned char> exrDeclaring(uint32_t width, int64_t height) {
    std::vector<unsigned char> out = {0x76, 0x2f, 0x31, 0x01, 2, 0, 0, 0};
    // The + 1 copies the terminating zero too, which is how EXR ends an attribute's name and type.
    for (const char* text : {"dataWindow", "box2i"}) out.insert(out.end(), text, text + std::strlen(text) + 1);
    putLittleEndian(out, 16, 4);
    // Four corners of 4 bytes fill the 16 declared above. The maximum corner is inclusive, so a
    // width of 720 ends at 719.
    for (uint64_t corner : {uint64_t{0}, uint64_t{0}, uint64_t{width} - 1, static_cast<uint64_t>(height) - 1}) {
        putLittleEndian(out, corner, 4);
    }
    // A zero where the next attribute name would start ends the header.
    out.push_back(0);
    return out;
}

}  // namespace

// Rows are taken as given: neither their number nor their length is checked against the declared
// size, so the caller must match them to width, colour type and bit depth.
std::vector<unsigned char> handMadePng(uint32_t width, uint32_t height, int colourType, int bitDepth,
                                       const std::vector<std::vector<unsigned char>>& rows) {
    std::vector<unsigned char> raw;
    for (const auto& row : rows) {
        raw.push_back(0);  // filter: none
        raw.insert(raw.end(), row.begin(), row.end());
    }
    std::vector<unsigned char> palette;
    if (colourType == 3) {
        // Three equal bytes per entry make palette index i show as grey level i.
        for (int i = 0; i < 256; ++i) palette.insert(palette.end(), 3, static_cast<unsigned char>(i));
    }
    return png(header(width, height, colourType, bitDepth), palette, raw);
}

std::vector<unsigned char> pngDeclaring(uint32_t width, uint32_t height) {
    // Always 260 zero bytes, four times a filter byte and 64 pixels, whatever width is declared.
    const std::vector<unsigned char> raw(4 * (static_cast<size_t>(1) + 64), 0);  // four short rows
    return png(header(width, height, 0, 8), {}, raw);
}

std::vector<unsigned char> cmykJpeg(int width, int height) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler has to be in place before the compressor is created, since creation
    // already reports through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the memory itself and the caller has to free it.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    // The defaults are derived from in_color_space, so that must be set first.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 4);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x) {
            // Runs from 0 to 255 across the row: a width of 5 gives 0, 63, 127, 191, 255. A width
            // of 1 divides by 1 instead of 0.
            const auto ink = static_cast<unsigned char>(x * 255 / (width > 1 ? width - 1 : 1));
            row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = 0;
            row[4 * x + 3] = ink;
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // Copied after jpeg_finish_compress, which flushes the last bytes and sets `buffer` and
    // `size`. Destroying the compressor doesn't release the buffer, hence the separate free.
    std::vector<unsigned char> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}


std::vector<unsigned char> imageDeclaring(Declared format, uint32_t width, int64_t height, int components) {
    const std::string size = std::to_string(width) + " " + std::to_string(height);
    switch (format) {
        case Declared::png: return pngDeclaring(width, static_cast<uint32_t>(height));
        case Declared::jpeg: return jpegDeclaring(width, height, false);
        case Declared::progressiveJpeg: return jpegDeclaring(width, height, true);
        case Declared::tiff: return tiffDeclaring(width, height);
        case Declared::bmp: return bmpDeclaring(width, height);
        case Declared::pgm: return textWithData("P5\n" + size + "\n255\n");
        case Declared::pfm: return textWithData("Pf\n" + size + "\n-1\n");
        case Declared::hdr:
            // Radiance puts the height before the width, so `size` can't be used here.
            return textWithData("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(height) + " +X " +
                                std::to_string(width) + "\n");
        case Declared::sunRaster: return sunRasterDeclaring(width, height);
        case Declared::webp: return webpDeclaring(width, height);
        case Declared::jpeg2000: return jpeg2000Declaring(width, height, components);
        case Declared::exr: return exrDeclaring(width, height);
    }
    throw std::invalid_argument("unknown format");
}

std::vector<unsigned char> blackPng(uint32_t width, uint32_t height) {
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK) throw std::runtime_error("zlib failed");
    const std::vector<unsigned char> row(static_cast<size_t>(width) + 1, 0);  // filter none, then the pixels
    std::vector<unsigned char> data;
    std::vector<unsigned char> buffer(1 << 16);
    // One pass more than there are rows: the last feeds no input and tells deflate to finish the
    // stream.
    for (uint32_t y = 0; y <= height; ++y) {
        const bool last = y == height;
        stream.next_in = const_cast<unsigned char*>(row.data());
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        // A completely filled buffer may mean that more output is waiting, so deflate is called
        // again until it leaves room.
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            data.insert(data.end(), buffer.data(), buffer.data() + (buffer.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    // Assembled here because png() would compress the finished stream a second time.
    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    putChunk(out, "IHDR", header(width, height, 0, 8));
    putChunk(out, "IDAT", data);
    putChunk(out, "IEND", {});
    return out;
}

}  // namespace readout::testing
