#pragma once
// Wall-clock dates and times in an agency's IANA time zone. Offsets come from the system's zone
// database (/usr/share/zoneinfo, the tzdata package). Thread-safe.

#include <string>
#include <string_view>

#include "clock/calendar_date.h"
#include "core/result.h"

namespace tavrimo::clock {

/// The zone an agency without a usable stored zone works in.
inline constexpr std::string_view kDefaultTimeZone = "America/New_York";

/// A wall-clock date and time of day (minutes after midnight, 0–1439).
struct LocalDateTime {
  DayNumber date = 0;
  int minutes = 0;
};

/// True when the zone database knows `zone`.
bool IsKnownTimeZone(std::string_view zone);

/// The wall-clock date and minute in `zone` of an ISO 8601 instant ending in Z or a numeric
/// offset (±HH:MM or ±HHMM); seconds are dropped. InvalidArgument: "instant lacks an explicit
/// offset: <text>", "invalid instant: <text>", "unknown time zone: <zone>".
Result<LocalDateTime> InstantToLocal(std::string_view instant, std::string_view zone);

/// The UTC instant ("YYYY-MM-DDTHH:MM:00.000Z") of a wall-clock date and minute in `zone`. A time
/// inside a spring-forward gap moves forward by the gap; a time that occurs twice at fall-back
/// is the earlier instant. InvalidArgument: "invalid minutes: <n>", "unknown time zone: <zone>".
Result<std::string> LocalToInstant(DayNumber date, int minutes, std::string_view zone);

}  // namespace tavrimo::clock
