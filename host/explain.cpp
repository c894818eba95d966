/*
 * Draws the recognition stages of images as PNG files and chooses the names of those files.
 * startExplainer has to load the network before explainImage can trace with it. explainFileNames
 * takes all inputs at once, because only the whole list shows which names are shared. Failures
 * come back as text, and OpenCV's exceptions are turned into such text here.
 */
#include "host/explain.h"

#include <filesystem>
#include <map>
#include <set>

#include <opencv2/imgcodecs.hpp>

#include "trace/draw_stages.h"
#include "trace/trace_image.h"

namespace readout::host {

namespace {

namespace fs = std::filesystem;

constexpr const char* stdinName = "stdin";
constexpr const char* pictureExtension = ".png";

// "/photos/./a/1.jpg" becomes "photos_a_1.jpg". Since ".." is dropped, "../1.jpg" and "1.jpg" give
// the same name, which explainFileNames tells apart by a number.
std::string flattenedName(const Input& input) {
    if (input.fromStdin) return stdinName;
    std::string name;
    for (const fs::path& part : fs::path(input.path).lexically_normal()) {
        const std::string piece = part.string();
        if (piece.empty() || piece == "/" || piece == "." || piece == "..") continue;
        name += (name.empty() ? "" : "_") + piece;
    }
    return name.empty() ? "image" : name;
}

// A path that ends in a slash has no file name of its own and falls back to the flattened path.
std::string baseName(const Input& input) {
    if (input.fromStdin) return stdinName;
    const std::string name = fs::path(input.path).filename().string();
    return name.empty() ? flattenedName(input) : name;
}

}  // namespace

std::string startExplainer(const NetworkFiles& network, const std::string& folder, Explainer& explainer) {
    try {
        explainer.net = cv::dnn::readNetFromCaffe(network.prototxt, network.weights);
    } catch (const cv::Exception&) {
        return "cannot load the network for --explain from " + network.prototxt + " and " + network.weights;
    }
    explainer.folder = folder;
    return "";
}

std::string explainPath(const Explainer& explainer, const std::string& fileName) {
    return (fs::path(explainer.folder) / fileName).string();
}

std::string explainImage(Explainer& explainer, const std::vector<unsigned char>& bytes, const std::string& title,
                         const std::string& fileName) {
    const std::string path = explainPath(explainer, fileName);
    try {
        const trace::Trace found = trace::traceImage(bytes, explainer.net);
        // An image that gives an empty trace is no failure here: no file is written and no reason
        // returned.
        if (found.image.empty()) return "";
        if (cv::imwrite(path, trace::drawStages(found, title))) return "";
    } catch (const cv::Exception& error) {
        return "cannot draw " + path + ": " + error.what();
    }
    return "cannot write " + path;
}

std::vector<std::string> explainFileNames(const std::vector<Input>& inputs) {
    std::map<std::string, int> uses;
    // The first pass counts the base names, so that even the first of several inputs sharing one
    // gets its longer name.
    for (const Input& input : inputs) ++uses[baseName(input)];
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (const Input& input : inputs) {
        const std::string base = uses[baseName(input)] == 1 ? baseName(input) : flattenedName(input);
        std::string name = base + pictureExtension;
        // The names given out are checked too, since a flattened path can equal another input's
        // own name. For a/1.jpg, b/1.jpg and a/1.jpg again the results are "a_1.jpg.png",
        // "b_1.jpg.png" and "a_1.jpg-2.png".
        for (int n = 2; taken.count(name) > 0; ++n) name = base + "-" + std::to_string(n) + pictureExtension;
        taken.insert(name);
        names.push_back(name);
    }
    return names;
}

}  // namespace readout::host
