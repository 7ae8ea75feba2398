#pragma once
// Answers a calendar application asking for a personal feed: the secret from the address is
// hashed and looked up; an unknown, replaced or turned-off secret, or a member no longer
// active, gets nothing.

#include <ctime>
#include <optional>
#include <string>

#include "core/result.h"
#include "store/store.h"

namespace tavrimo::ops {

/// The iCalendar document of the feed `secret` opens, or nothing when it opens none.
Result<std::optional<std::string>> ServeCalendarFeed(store::Store& store, const std::string& secret,
                                                     std::time_t now);

}  // namespace tavrimo::ops
