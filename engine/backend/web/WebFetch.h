#pragma once
// The HTTP client's way out in a browser: the page's fetch(), answered between frames (the
// page has no threads for the worker). A request as the libcurl transport sends it: POST, the
// body unencoded and without a Content-Type (so a service elsewhere needs no preflight, only
// Access-Control-Allow-Origin on its answers), no redirects followed, no cookies; the total
// time-out (fetch has no separate one for connecting) and the size cap end it early.

#include <memory>

#include "engine/platform/HttpTransport.h"

namespace engine::web {

std::unique_ptr<HttpAsyncTransport> makeFetchTransport();

}  // namespace engine::web
