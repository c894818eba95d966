/*
 * Explains in one line why some bytes could not be decoded. describeUndecodable takes the first
 * table row whose magic startsWith finds at its offset, and the row's decoded flag chooses between
 * a damaged file and an unsupported format.
 */
#include "cli/undecodable.h"

#include <array>
#include <string_view>

namespace readout::cli {

namespace {

using namespace std::string_view_literals;  // the magic numbers hold zero bytes

struct Signature {
    size_t offset;
    std::string_view magic;
    std::string_view format;
    bool decoded;  // whether the library's image decoder reads the format
};

// The count must equal the number of rows: a row left without values would have an empty magic,
// which matches any input.
constexpr std::array<Signature, 11> signatures = {{
    {0, "\x89PNG\r\n\x1a\n"sv, "PNG", true},
    {0, "\xff\xd8\xff"sv, "JPEG", true},
    {0, "BM"sv, "BMP", true},
    {0, "II*\0"sv, "TIFF", true},
    {0, "MM\0*"sv, "TIFF", true},
    {8, "WEBP"sv, "WebP", true},
    {0, "\0\0\0\x0cjP  "sv, "JPEG 2000", true},
    {0, "GIF8"sv, "GIF", false},
    {0, "%PDF"sv, "PDF", false},
    {4, "ftypheic"sv, "HEIC", false},
    {4, "ftypavif"sv, "AVIF", false},
}};

bool startsWith(const std::vector<unsigned char>& bytes, const Signature& signature) {
    if (bytes.size() < signature.offset + signature.magic.size()) return false;
    for (size_t i = 0; i < signature.magic.size(); ++i) {
        // Where char is signed, 0x89 would compare as -119 against the byte 137 and never match,
        // hence the cast.
        if (bytes[signature.offset + i] != static_cast<unsigned char>(signature.magic[i])) return false;
    }
    return true;
}

}  // namespace

std::string describeUndecodable(const std::vector<unsigned char>& bytes) {
    for (const Signature& signature : signatures) {
        if (!startsWith(bytes, signature)) continue;
        const std::string format(signature.format);
        if (signature.decoded) return "not an image: the " + format + " file is truncated or damaged";
        return "not an image the library reads: " + format + " is not among its formats";
    }
    return "not an image: no image format the library reads";
}

}  // namespace readout::cli
