/*
 * Lifts the soft descriptor limit and reports what then holds: the old limit when raising fails, 0
 * when the limits cannot be read.
 */
#include "serve/descriptor_limit.h"

#include <sys/resource.h>

namespace readout::serve {

size_t raiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    return static_cast<size_t>(limit.rlim_cur);
}

}  // namespace readout::serve
