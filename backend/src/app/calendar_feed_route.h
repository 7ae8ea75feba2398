#pragma once
// The HTTP side of personal calendar feeds: GET /calendar/feed/<secret>.ics. The path holds a
// secret, so nothing about a request to it is logged, and every answer forbids caching by
// intermediaries.

#include <memory>

#include "http/router.h"
#include "store/store.h"

namespace tavrimo::app {

http::Handler MakeCalendarFeedHandler(store::Store& store);

}  // namespace tavrimo::app
