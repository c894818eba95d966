#pragma once

#include "serve/route.h"
#include "serve/service.h"

namespace readout::serve {

// POST /v1/read: the image is queued for a worker and the request answered once the worker's result comes back
// to the event loop, or with 503 at the time limit, whichever is first; the loop serves other connections
// meanwhile.
void answerRead(Service& service, Request request, Respond respond);

}  // namespace readout::serve
