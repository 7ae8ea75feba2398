#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "clock/calendar_date.h"

namespace tavrimo::clock {

/// When a holiday falls: a fixed day of a month, or the nth (or last) weekday of a month,
/// optionally the first such weekday after the month's first Monday (Election Day).
struct HolidayRule {
  unsigned month = 1;
  unsigned day = 0;  // fixed-day rule when non-zero
  int weekday = -1;  // 0 = Sunday … 6 = Saturday
  int ordinal = 1;   // 1-4, or 0 for "last"
  bool after_first_monday = false;
};

struct Holiday {
  std::string id;
  HolidayRule rule;
  bool default_observed = true;
};

struct CalendarRules {
  bool sunday_shift = true;
  bool saturday_shift = false;
  std::vector<Holiday> holidays;
};

/// The built-in New York calendar (General Construction Law §24), read from the statute pack the
/// interface reads too (clock/statute_pack.h).
const CalendarRules& BuiltInCalendarRules();

/// Observed holiday day numbers of one year after weekend shifts.
std::set<DayNumber> ObservedHolidays(const CalendarRules& rules,
                                     const std::map<std::string, bool>& toggles, int year);

/// An agency's working calendar: weekends, observed holidays, closure days and business hours.
/// Not thread-safe (it memoises holiday years); make one per computation.
class BusinessCalendar {
 public:
  explicit BusinessCalendar(CalendarRules rules = BuiltInCalendarRules());

  /// Built from the tenant record's stored fields; bad or missing fields fall back to defaults.
  static BusinessCalendar FromTenant(const nlohmann::json& tenant);
  /// Same as FromTenant but replacing the holiday rules (for tests of other rule sets).
  static BusinessCalendar FromTenant(const nlohmann::json& tenant, CalendarRules rules);

  bool IsBusinessDay(DayNumber day);
  DayNumber NextBusinessDay(DayNumber day);
  DayNumber AddBusinessDays(DayNumber day, int n);
  long BusinessDaysUntil(DayNumber today, DayNumber due);
  /// Steps back to a business day (if `day` is not one), then `n` business days further back.
  DayNumber SubtractBusinessDays(DayNumber day, int n);

  int open_minutes() const { return open_minutes_; }
  int close_minutes() const { return close_minutes_; }

 private:
  const std::set<DayNumber>& HolidaysOf(int year);

  CalendarRules rules_;
  std::map<std::string, bool> toggles_;
  std::set<DayNumber> closures_;
  std::map<int, std::set<DayNumber>> holidays_by_year_;
  int open_minutes_ = 540;
  int close_minutes_ = 1020;
};

/// "HH:MM" (hour ≤ 23, minute ≤ 59, surrounding blanks allowed) as minutes after midnight, or -1.
int ParseTimeOfDay(const std::string& text);

}  // namespace tavrimo::clock
