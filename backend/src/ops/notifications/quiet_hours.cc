/*
 * Turns clock texts into minutes since midnight, so that validating a window and testing a moment
 * against it are plain number comparisons. The test repeats the validation's conditions itself, so
 * an unusable stored window holds nothing back.
 */
#include "ops/notifications/quiet_hours.h"

#include "clock/time_zone.h"
#include "schedule/deadline_scheduler.h"

namespace tavrimo::ops {

std::optional<int> ParseClockTime(const std::string& text) {
  // The length test comes first, so the fixed indexes below are in range. "7:00" is refused;
  // "07:00" gives 420.
  if (text.size() != 5 || text[2] != ':') return std::nullopt;
  for (std::size_t i : {0u, 1u, 3u, 4u}) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  const int hour = (text[0] - '0') * 10 + (text[1] - '0');
  const int minute = (text[3] - '0') * 10 + (text[4] - '0');
  if (hour > 23 || minute > 59) return std::nullopt;
  return hour * 60 + minute;
}

Status CheckQuietHours(const QuietHours& quiet) {
  if (quiet.start.empty() && quiet.end.empty() && quiet.zone.empty()) return Status::Ok();
  const auto start = ParseClockTime(quiet.start);
  const auto end = ParseClockTime(quiet.end);
  if (!start || !end)
    return Error::InvalidArgument(
        "Enter both quiet-hours times as a 24-hour HH:MM (for example 21:00).");
  if (*start == *end)
    return Error::InvalidArgument("Quiet hours start and end can't be the same time.");
  if (quiet.zone.empty()) return Error::InvalidArgument("Pick a time zone for your quiet hours.");
  if (!clock::IsKnownTimeZone(quiet.zone))
    return Error::InvalidArgument(
        "That time zone isn't one we know (for example America/New_York).");
  return Status::Ok();
}

bool InQuietHours(const QuietHours& quiet, std::chrono::system_clock::time_point now) {
  const auto start = ParseClockTime(quiet.start);
  const auto end = ParseClockTime(quiet.end);
  if (!start || !end || *start == *end || !clock::IsKnownTimeZone(quiet.zone)) return false;
  const int minute = schedule::LocalMomentIn(now, quiet.zone).minutes;
  // The start minute is inside, the end minute outside. For 21:00 to 07:00 (1260 and 420) the
  // second form applies: 1380 and 300 are inside, 420 is not.
  return *start < *end ? (*start <= minute && minute < *end) : (minute >= *start || minute < *end);
}

}  // namespace tavrimo::ops
