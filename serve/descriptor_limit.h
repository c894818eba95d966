#pragma once

#include <cstddef>

namespace readout::serve {

// Raises this process's soft limit of open descriptors to its hard limit (the soft one is often 1024, too few
// for a thousand connections); returns the limit in force.
size_t raiseDescriptorLimit();

}  // namespace readout::serve
