#pragma once

#include <string>
#include <vector>

namespace readout::host {

// A Caffe network: its description and its trained weights.
struct NetworkFiles {
    std::string prototxt;
    std::string weights;
};

// The network in a folder that holds exactly one .prototxt and one .caffemodel file besides the learned reader's
// (the learned engine's, which may share the folder). On failure false, with error naming the folder and what
// is wrong with it.
bool findNetworkInFolder(const std::string& folder, NetworkFiles& files, std::string& error);

// The network to use: the files given, else the one in modelFolder, else the first default folder that holds
// one. Empty strings mean "not given".
bool chooseNetwork(const NetworkFiles& given, const std::string& modelFolder,
                   const std::vector<std::string>& defaultFolders, NetworkFiles& files, std::string& error);

// Why the files cannot be a network (one is missing, a folder, or unreadable), or "" when both can be read.
// OpenCV's reader takes a folder for empty weights, so this is checked before the library is asked.
std::string checkNetworkFiles(const NetworkFiles& files);

// What to say when the library could not read readable files as a network.
std::string describeUnreadableNetwork(const NetworkFiles& files);

}  // namespace readout::host
