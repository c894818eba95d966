#pragma once

#include "serve/serve_options.h"

namespace readout::serve {

// Serves until SIGINT or SIGTERM (or, with workerSocket, reads as one of a server's workers); returns the exit status (0 when stopped, 4 when the models could not be loaded,
// 6 when the address could not be listened on).
int runServe(const ServeOptions& options);

}  // namespace readout::serve
