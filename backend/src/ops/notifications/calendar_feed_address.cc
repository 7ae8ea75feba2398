/*
 * Builds a feed's address around a secret and takes the secret back out of a request path, with
 * one prefix and suffix shared by both directions.
 */
#include "ops/notifications/calendar_feed_address.h"

#include "ops/shared/link_secrets.h"

namespace tavrimo::ops {

namespace {
constexpr std::string_view kFeedSuffix = ".ics";
}

std::string CalendarFeedAddress(std::string_view origin, std::string_view secret) {
  while (!origin.empty() && origin.back() == '/') origin.remove_suffix(1);
  return std::string(origin) + std::string(kCalendarFeedPathPrefix) + std::string(secret) +
         std::string(kFeedSuffix);
}

std::optional<std::string> CalendarFeedSecretOf(std::string_view path) {
  if (path.substr(0, kCalendarFeedPathPrefix.size()) != kCalendarFeedPathPrefix)
    return std::nullopt;
  path.remove_prefix(kCalendarFeedPathPrefix.size());
  // The length is tested first: on a shorter path the subtraction would wrap around, and ".ics"
  // alone holds no secret.
  if (path.size() <= kFeedSuffix.size() ||
      path.substr(path.size() - kFeedSuffix.size()) != kFeedSuffix)
    return std::nullopt;
  path.remove_suffix(kFeedSuffix.size());
  if (!links::LooksLikeSecret(path)) return std::nullopt;
  return std::string(path);
}

}  // namespace tavrimo::ops
