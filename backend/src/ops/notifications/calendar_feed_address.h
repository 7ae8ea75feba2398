#pragma once
// Where a personal calendar feed is served: <origin>/calendar/feed/<secret>.ics.

#include <optional>
#include <string>
#include <string_view>

namespace tavrimo::ops {

inline constexpr std::string_view kCalendarFeedPathPrefix = "/calendar/feed/";

/// The feed's address; `origin` may be empty (the address is then a path).
std::string CalendarFeedAddress(std::string_view origin, std::string_view secret);

/// The secret of a request path under kCalendarFeedPathPrefix, when it has the right shape.
std::optional<std::string> CalendarFeedSecretOf(std::string_view path);

}  // namespace tavrimo::ops
