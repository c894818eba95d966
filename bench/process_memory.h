#pragma once

namespace readout::bench {

// A process's resident memory (VmRSS), in kilobytes; 0 when it cannot be read.
long residentKilobytes(int pid);

}  // namespace readout::bench
