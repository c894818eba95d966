// A multipart/form-data body as its fields by name.
#include <gtest/gtest.h>

#include "serve/multipart_form.h"

namespace readout::serve {
namespace {

using Fields = std::map<std::string, std::string>;

// The PNG signature, then bytes chosen to mislead a parser: a line that starts with two dashes as
// a delimiter does but names no boundary, and three NUL bytes. The NULs are added by count because
// a literal converted to std::string ends at its first NUL.
const std::string image = std::string("\x89PNG\r\n\x1a\n", 8) + "\r\n--not the boundary\r\n" + std::string(3, '\0');

// A part as browsers and curl write it.
std::string part(const std::string& boundary, const std::string& disposition, const std::string& content) {
    // The line break after the content belongs to the delimiter that follows, so a field of 12.5
    // has to come back as those four characters without it. Parts can be joined directly, and a
    // complete body still needs the closing delimiter after the last one.
    return "--" + boundary + "\r\nContent-Disposition: " + disposition + "\r\nContent-Type: image/png\r\n\r\n" +
           content + "\r\n";
}

TEST(MultipartForm, GivesEveryFieldByNameAndRefusesWhatIsNoForm) {
    // The boundary itself begins with four dashes, so its delimiter lines begin with six.
    const std::string b = "----formBoundary7MA4YWxk";
    const std::string imagePart = part(b, "form-data; name=\"image\"; filename=\"a.png\"", image);
    const std::string expectedPart = part(b, "form-data; name=\"expected\"", "12.5");
    const struct {
        std::string name;
        std::string contentType;
        std::string body;
        bool parsed;
        // Left empty in the refused cases, where it is not compared.
        Fields fields;
    } cases[] = {
        {"two fields", "multipart/form-data; boundary=" + b, imagePart + expectedPart + "--" + b + "--\r\n", true,
         {{"image", image}, {"expected", "12.5"}}},
        {"quoted boundary, a preamble, an epilogue", "Multipart/Form-Data; charset=utf-8; boundary=\"" + b + "\"",
         "preamble\r\n" + expectedPart + "--" + b + "--\r\nepilogue", true, {{"expected", "12.5"}}},
        {"no header lines but the name, padding after the delimiter", "multipart/form-data; boundary=xyz",
         "--xyz  \r\nContent-Disposition: form-data; name=a\r\n\r\n1\r\n--xyz--", true, {{"a", "1"}}},
        {"a name with a quote in it", "multipart/form-data; boundary=xyz",
         "--xyz\r\nContent-Disposition: form-data; name=\"a\\\"b\"\r\n\r\n1\r\n--xyz--", true, {{"a\"b", "1"}}},
        {"the first of a name twice", "multipart/form-data; boundary=xyz",
         "--xyz\r\nContent-Disposition: form-data; name=a\r\n\r\n1\r\n--xyz\r\n"
         "Content-Disposition: form-data; name=a\r\n\r\n2\r\n--xyz--",
         true, {{"a", "1"}}},
        {"an empty field", "multipart/form-data; boundary=xyz",
         "--xyz\r\nContent-Disposition: form-data; name=a\r\n\r\n\r\n--xyz--", true, {{"a", ""}}},
        {"no closing delimiter", "multipart/form-data; boundary=" + b, imagePart + expectedPart, false, {}},
        {"cut inside a part's header", "multipart/form-data; boundary=xyz", "--xyz\r\nContent-Dispo", false, {}},
        {"a part without a name", "multipart/form-data; boundary=xyz",
         "--xyz\r\nContent-Type: text/plain\r\n\r\n1\r\n--xyz--", false, {}},
        {"no boundary", "multipart/form-data", imagePart + "--" + b + "--", false, {}},
        {"a boundary over 70 characters", "multipart/form-data; boundary=" + std::string(71, 'x'),
         "--" + std::string(71, 'x') + "--", false, {}},
        {"another content type", "image/png", image, false, {}},
    };
    for (const auto& c : cases) {
        // The values are views and own no bytes, so what they point into has to last until the
        // comparison below; the case's strings do.
        std::map<std::string, std::string_view> fields;
        EXPECT_EQ(parseMultipartForm(c.contentType, c.body, fields), c.parsed) << c.name;
        if (c.parsed) {
            // Copies the views into strings, as the two maps have different value types and cannot
            // be compared directly.
            EXPECT_EQ(Fields(fields.begin(), fields.end()), c.fields) << c.name;
        }
    }
}

}  // namespace
}  // namespace readout::serve
