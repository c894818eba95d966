#pragma once

#include <string>
#include <vector>

namespace readout::host {

// Why bytes that the library did not decode are no image, told from their first bytes: a damaged file of a
// format the library reads, a format it does not read, or no image format at all.
std::string describeUndecodable(const std::vector<unsigned char>& bytes);

}  // namespace readout::host
