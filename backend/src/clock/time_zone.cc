/*
 * Converts between instants with an explicit offset and local dates with minutes of the day, using
 * the date library's zone data. Both directions work in whole minutes since 1970-01-01 and split
 * them into a day number and a minute of 0 to 1439. Text is checked by hand before any zone
 * lookup, and bad text or an unknown zone becomes an InvalidArgument error.
 */
#include "clock/time_zone.h"

#include <date/tz.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>

namespace tavrimo::clock {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;

// locate_zone reports failure by throwing; here that becomes nullptr, so callers need no try
// block. The zone belongs to the library and must not be freed.
const date::time_zone* FindZone(std::string_view zone) {
  if (zone.empty()) return nullptr;
  try {
    return date::locate_zone(zone);
  } catch (const std::exception&) {
    return nullptr;  // unknown name, or no zone database on this machine
  }
}

/// Minutes east of UTC of a "Z", "±HH:MM" or "±HHMM" suffix.
std::optional<int> OffsetMinutes(std::string_view suffix) {
  if (suffix == "Z") return 0;
  if (suffix.size() != 5 && suffix.size() != 6) return std::nullopt;
  if (suffix[0] != '+' && suffix[0] != '-') return std::nullopt;
  // Without this check the tail "-03-05" of a bare date such as 2026-03-05 would pass as an
  // offset.
  if (suffix.size() == 6 && suffix[3] != ':') return std::nullopt;
  const int hours = DigitsAt(suffix, 1, 2);
  const int mins = DigitsAt(suffix, suffix.size() - 2, 2);
  if (hours < 0 || hours > 23 || mins < 0 || mins > 59) return std::nullopt;
  // The sign covers hours and minutes together: "-04:30" gives -270.
  return (suffix[0] == '-' ? -1 : 1) * (hours * 60 + mins);
}

bool EndsWithOffset(std::string_view text) {
  if (!text.empty() && text.back() == 'Z') return true;
  for (std::size_t size : {5U, 6U}) {
    if (text.size() > size && OffsetMinutes(text.substr(text.size() - size))) return true;
  }
  return false;
}

/// UTC minutes since the epoch of "YYYY-MM-DDTHH:MM[:SS[.fff]]<offset>".
std::optional<long> UtcMinutes(std::string_view text) {
  // Sixteen characters reach the end of the minutes, and at least one more is needed for the
  // offset.
  if (text.size() < 17 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':')
    return std::nullopt;
  const auto day = ParseDate(text.substr(0, 10));
  const int hour = DigitsAt(text, 11, 2);
  const int minute = DigitsAt(text, 14, 2);
  if (!day || hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
  std::string_view rest = text.substr(16);
  if (!rest.empty() && rest[0] == ':') {
    const int second = DigitsAt(rest, 1, 2);
    if (second < 0 || second > 59) return std::nullopt;
    // Seconds and fractions are checked but dropped, so 10:15:59 counts as 10:15.
    rest.remove_prefix(3);
    if (!rest.empty() && rest[0] == '.') {
      std::size_t i = 1;
      while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') ++i;
      if (i == 1) return std::nullopt;
      rest.remove_prefix(i);
    }
  }
  const auto offset = OffsetMinutes(rest);
  if (!offset) return std::nullopt;
  // Offsets count east of UTC, hence the subtraction: 00:30+02:00 is 30 - 120 = -90, or 22:30 the
  // day before.
  return *day * 1440 + hour * 60 + minute - *offset;
}

}  // namespace

bool IsKnownTimeZone(std::string_view zone) { return FindZone(zone) != nullptr; }

Result<LocalDateTime> InstantToLocal(std::string_view instant, std::string_view zone) {
  if (!EndsWithOffset(instant))
    return Error::InvalidArgument("instant lacks an explicit offset: " + std::string(instant));
  const auto utc = UtcMinutes(instant);
  if (!utc) return Error::InvalidArgument("invalid instant: " + std::string(instant));
  const date::time_zone* tz = FindZone(zone);
  if (tz == nullptr) return Error::InvalidArgument("unknown time zone: " + std::string(zone));
  const date::sys_seconds at{minutes(*utc)};
  const long local =
      std::chrono::duration_cast<minutes>(tz->to_local(at).time_since_epoch()).count();
  // Rounds down for times before 1970. For -1 this gives day -1 and minute 1439, where plain
  // division would give day 0 and minute -1.
  const long day = local >= 0 ? local / 1440 : (local - 1439) / 1440;
  return LocalDateTime{day, static_cast<int>(local - day * 1440)};
}

Result<std::string> LocalToInstant(DayNumber date, int minutes_of_day, std::string_view zone) {
  if (minutes_of_day < 0 || minutes_of_day > 1439) {
    return Error::InvalidArgument("invalid minutes: " + std::to_string(minutes_of_day));
  }
  const date::time_zone* tz = FindZone(zone);
  if (tz == nullptr) return Error::InvalidArgument("unknown time zone: " + std::string(zone));
  const date::local_seconds wall{minutes(date * 1440 + minutes_of_day)};
  // The offset in force just before the wall time: for a time in a gap that moves it forward by
  // the gap, for a time in a fold it picks the earlier instant.
  const date::local_info info = tz->get_info(wall);
  // In America/New_York, 02:30 on 2026-03-08 falls in the gap and uses -5 hours, giving 07:30Z,
  // which is 03:30 local. The repeated 01:30 on 2026-11-01 uses -4 hours, giving 05:30Z.
  const long utc =
      std::chrono::duration_cast<minutes>(wall.time_since_epoch() - info.first.offset).count();
  // Rounds down as in InstantToLocal, which keeps `in_day` between 0 and 1439 for the format
  // below.
  const long day = utc >= 0 ? utc / 1440 : (utc - 1439) / 1440;
  const long in_day = utc - day * 1440;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%sT%02ld:%02ld:00.000Z", FormatDate(day).c_str(),
                in_day / 60, in_day % 60);
  return std::string(buffer);
}

}  // namespace tavrimo::clock
