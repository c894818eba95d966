#include "support/odd_images.h"

#include <cstdio>
#include <stdexcept>

#include <jpeglib.h>
#include <zlib.h>

namespace readout::testing {

namespace {

void putBigEndian(std::vector<unsigned char>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

void putChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
    putBigEndian(out, static_cast<uint32_t>(data.size()));
    std::vector<unsigned char> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    putBigEndian(out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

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
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> out(size);
    if (compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size())) != Z_OK)
        throw std::runtime_error("zlib failed");
    out.resize(size);
    return out;
}

std::vector<unsigned char> png(const std::vector<unsigned char>& ihdr, const std::vector<unsigned char>& palette,
                               const std::vector<unsigned char>& raw) {
    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    putChunk(out, "IHDR", ihdr);
    if (!palette.empty()) putChunk(out, "PLTE", palette);
    putChunk(out, "IDAT", compressed(raw));
    putChunk(out, "IEND", {});
    return out;
}

}  // namespace

std::vector<unsigned char> handMadePng(uint32_t width, uint32_t height, int colourType, int bitDepth,
                                       const std::vector<std::vector<unsigned char>>& rows) {
    std::vector<unsigned char> raw;
    for (const auto& row : rows) {
        raw.push_back(0);  // filter: none
        raw.insert(raw.end(), row.begin(), row.end());
    }
    std::vector<unsigned char> palette;
    if (colourType == 3) {
        for (int i = 0; i < 256; ++i) palette.insert(palette.end(), 3, static_cast<unsigned char>(i));
    }
    return png(header(width, height, colourType, bitDepth), palette, raw);
}

std::vector<unsigned char> pngDeclaring(uint32_t width, uint32_t height) {
    const std::vector<unsigned char> raw(4 * (static_cast<size_t>(1) + 64), 0);  // four short rows
    return png(header(width, height, 0, 8), {}, raw);
}

std::vector<unsigned char> cmykJpeg(int width, int height) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 4);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x) {
            const auto ink = static_cast<unsigned char>(x * 255 / (width > 1 ? width - 1 : 1));
            row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = 0;
            row[4 * x + 3] = ink;
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<unsigned char> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

}  // namespace readout::testing
