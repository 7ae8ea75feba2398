/*
 * Does business-day arithmetic on day numbers for one agency. FromTenant fills in toggles, closure
 * days and opening hours, and the stepping methods all rest on IsBusinessDay. That method gets its
 * holidays through HolidaysOf, which computes a year with ObservedHolidays on first use and keeps
 * the result. Toggles must therefore be complete before the first query, because a cached year is
 * not computed again.
 */
#include "clock/business_calendar.h"

#include <cctype>

#include "clock/statute_pack.h"
#include "core/json_text.h"

namespace tavrimo::clock {
namespace {

using json = nlohmann::json;

// In C++ the remainder of a negative number is negative or zero; the extra +7 brings it into 0 to
// 6, so Mod7(-3) is 4.
constexpr int Mod7(long n) { return static_cast<int>(((n % 7) + 7) % 7); }

std::optional<DayNumber> RuleDay(const HolidayRule& rule, int year) {
  if (rule.day != 0) {
    // A date the month lacks, such as 29 February in a common year, gives no holiday that year.
    if (rule.day > DaysInMonth(year, rule.month)) return std::nullopt;
    return CivilToDayNumber(year, rule.month, rule.day);
  }
  const DayNumber first = CivilToDayNumber(year, rule.month, 1);
  if (rule.after_first_monday) {
    // `start` is the day after the first Monday, so a matching weekday before it is passed over.
    // For a Tuesday in November 2022, the 1st is itself a Tuesday, the first Monday is the 7th,
    // and the result is the 8th.
    const DayNumber start = first + Mod7(1 - WeekdayOf(first)) + 1;
    return start + Mod7(rule.weekday - WeekdayOf(start));
  }
  if (rule.ordinal == 0) {
    const DayNumber last = first + static_cast<long>(DaysInMonth(year, rule.month)) - 1;
    // Counts back from the month's end: for the last Monday of May 2024, the 31st is a Friday,
    // Mod7(5 - 1) is 4, and the result is the 27th.
    return last - Mod7(WeekdayOf(last) - rule.weekday);
  }
  // For the fourth Thursday of November 2024, the 1st is a Friday, Mod7(4 - 5) is 6, which gives
  // the 7th, and 21 more days give the 28th.
  return first + Mod7(rule.weekday - WeekdayOf(first)) + 7L * (rule.ordinal - 1);
}

std::string Trim(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

const CalendarRules& BuiltInCalendarRules() { return BuiltInStatutePack().calendar; }

std::set<DayNumber> ObservedHolidays(const CalendarRules& rules,
                                     const std::map<std::string, bool>& toggles, int year) {
  std::set<DayNumber> observed;
  for (const auto& holiday : rules.holidays) {
    const auto toggle = toggles.find(holiday.id);
    const bool on = toggle != toggles.end() ? toggle->second : holiday.default_observed;
    if (!on) continue;
    auto day = RuleDay(holiday.rule, year);
    if (!day) continue;
    // A Sunday holiday moves to Monday, then past days already taken. Only holidays earlier in
    // rules.holidays are in the set by now, so the order of that list affects the result.
    if (rules.sunday_shift && WeekdayOf(*day) == 0) {
      *day += 1;
      while (observed.count(*day) != 0) *day += 1;
    }
    if (rules.saturday_shift && WeekdayOf(*day) == 6) *day -= 1;
    observed.insert(*day);
  }
  return observed;
}

int ParseTimeOfDay(const std::string& raw) {
  const std::string text = Trim(raw);
  const auto colon = text.find(':');
  // The hour may have one or two digits but the minute needs two: "9:30" gives 570, while "9:5" is
  // rejected.
  if (colon == std::string::npos || colon == 0 || colon > 2 || text.size() != colon + 3) return -1;
  int hour = 0;
  for (std::size_t i = 0; i < colon; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
    hour = hour * 10 + (text[i] - '0');
  }
  if (!std::isdigit(static_cast<unsigned char>(text[colon + 1])) ||
      !std::isdigit(static_cast<unsigned char>(text[colon + 2]))) {
    return -1;
  }
  const int minute = (text[colon + 1] - '0') * 10 + (text[colon + 2] - '0');
  return hour <= 23 && minute <= 59 ? hour * 60 + minute : -1;
}

BusinessCalendar::BusinessCalendar(CalendarRules rules) : rules_(std::move(rules)) {}

BusinessCalendar BusinessCalendar::FromTenant(const json& tenant) {
  return FromTenant(tenant, BuiltInCalendarRules());
}

BusinessCalendar BusinessCalendar::FromTenant(const json& tenant, CalendarRules rules) {
  BusinessCalendar calendar(std::move(rules));
  if (!tenant.is_object()) return calendar;
  if (tenant.contains("holidayTogglesJson")) {
    const json toggles = JsonFieldValue(tenant["holidayTogglesJson"]);
    if (toggles.is_object()) {
      for (const auto& [id, observed] : toggles.items()) {
        if (observed.is_boolean()) calendar.toggles_[id] = observed.get<bool>();
      }
    }
  }
  if (tenant.contains("closureDays") && tenant["closureDays"].is_array()) {
    for (const auto& day : tenant["closureDays"]) {
      if (!day.is_string()) continue;
      if (auto parsed = ParseDate(day.get<std::string>())) calendar.closures_.insert(*parsed);
    }
  }
  const auto text = [&](const char* key) {
    return tenant.contains(key) && tenant[key].is_string() ? tenant[key].get<std::string>()
                                                           : std::string();
  };
  const int open = ParseTimeOfDay(text("businessHoursOpen"));
  const int close = ParseTimeOfDay(text("businessHoursClose"));
  // The hours are taken only as a pair. If either is unreadable, or closing is not after opening,
  // both defaults stay: 540 and 1020, that is 9:00 to 17:00.
  if (open >= 0 && close >= 0 && close > open) {
    calendar.open_minutes_ = open;
    calendar.close_minutes_ = close;
  }
  return calendar;
}

const std::set<DayNumber>& BusinessCalendar::HolidaysOf(int year) {
  auto found = holidays_by_year_.find(year);
  if (found == holidays_by_year_.end()) {
    // Adding to a std::map leaves references to other entries valid, so a set returned earlier
    // survives the caching of further years.
    found = holidays_by_year_.emplace(year, ObservedHolidays(rules_, toggles_, year)).first;
  }
  return found->second;
}

bool BusinessCalendar::IsBusinessDay(DayNumber day) {
  const int weekday = WeekdayOf(day);
  if (weekday == 0 || weekday == 6) return false;
  if (closures_.count(day) != 0) return false;
  // A weekend shift can move a holiday across New Year, so neighbouring years count too.
  const int year = YearOf(day);
  // With saturday_shift on, Saturday 1 January 2022 is observed on 31 December 2021 but sits in
  // the set for 2022, so only the year + 1 lookup finds it.
  return HolidaysOf(year).count(day) == 0 && HolidaysOf(year - 1).count(day) == 0 &&
         HolidaysOf(year + 1).count(day) == 0;
}

DayNumber BusinessCalendar::NextBusinessDay(DayNumber day) {
  // Stepping before testing makes the result strictly later than `day`, even when `day` is a
  // business day.
  ++day;
  while (!IsBusinessDay(day)) ++day;
  return day;
}

// With n of zero or less, `day` comes back unchanged, even if it is a weekend or holiday.
DayNumber BusinessCalendar::AddBusinessDays(DayNumber day, int n) {
  for (int i = 0; i < n; ++i) day = NextBusinessDay(day);
  return day;
}

// Counts the steps needed to reach or pass `due`, so a due date on a closed day counts the next
// business day: Friday to Saturday is 1, as is Friday to an open Monday. A due date of today or
// earlier gives 0.
long BusinessCalendar::BusinessDaysUntil(DayNumber today, DayNumber due) {
  long steps = 0;
  while (today < due) {
    today = NextBusinessDay(today);
    ++steps;
  }
  return steps;
}

// Unlike AddBusinessDays, this first settles on a business day, even for n = 0. In a week without
// holidays, Sunday with n = 1 goes to Friday and then Thursday.
DayNumber BusinessCalendar::SubtractBusinessDays(DayNumber day, int n) {
  while (!IsBusinessDay(day)) --day;
  for (int i = 0; i < n; ++i) {
    --day;
    while (!IsBusinessDay(day)) --day;
  }
  return day;
}

}  // namespace tavrimo::clock
