/*
 * Converts between Gregorian calendar dates and a running day number in which 1970-01-01 is 0.
 * CivilToDayNumber and CivilFromDayNumber are inverses, and the parsing, formatting and year
 * lookup are built on them. Both count years from March, which puts the leap day at the end of a
 * year, and work in 400-year eras of 146097 days. It is pure integer arithmetic with no clock or
 * time zone.
 */
#include "clock/calendar_date.h"

#include <cstdio>

namespace tavrimo::clock {
namespace {

// Plain division rounds toward zero, which would put negative years in the wrong era. FloorDiv(-1,
// 400) is -400 / 400 = -1; b must be positive.
constexpr long FloorDiv(long a, long b) { return (a >= 0 ? a : a - b + 1) / b; }

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

unsigned DaysInMonth(int year, unsigned month) {
  if (month == 2) return IsLeapYear(year) ? 29U : 28U;
  return (month == 4 || month == 6 || month == 9 || month == 11) ? 30U : 31U;
}

// Howard Hinnant's days-from-civil, on plain integers.
DayNumber CivilToDayNumber(int year, unsigned month, unsigned day) {
  const long y = month <= 2 ? year - 1 : year;
  const long era = FloorDiv(y, 400);
  const long yoe = y - era * 400;
  const long m = static_cast<long>(month);
  // Day of the March-based year: 1 March gives 0 and 29 February gives 337 + 28 = 365.
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<long>(day) - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080 - 719468 is
  // 0.
  return era * 146097 + doe - 719468;
}

// Day 0 was a Thursday, hence the 4 with Sunday as 0. Adding 7 keeps earlier days in range: day -1
// gives 10 % 7 = 3, Wednesday.
int WeekdayOf(DayNumber day) { return static_cast<int>(((day % 7) + 7 + 4) % 7); }

namespace {
struct Civil {
  int year;
  unsigned month;
  unsigned day;
};

Civil CivilFromDayNumber(DayNumber z) {
  z += 719468;
  const long era = FloorDiv(z, 146097);
  const long doe = z - era * 146097;
  // The corrections take out leap days so that dividing by 365 is exact at year ends: the era's
  // last day, 146096, gives 145999 / 365 = 399, not 400.
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long d = doy - (153 * mp + 2) / 5 + 1;
  const long m = mp < 10 ? mp + 3 : mp - 9;
  const long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return {static_cast<int>(y), static_cast<unsigned>(m), static_cast<unsigned>(d)};
}
}  // namespace

int YearOf(DayNumber day) { return CivilFromDayNumber(day).year; }

std::optional<DayNumber> ParseDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const int year = DigitsAt(text, 0, 4);
  const int month = DigitsAt(text, 5, 2);
  const int day = DigitsAt(text, 8, 2);
  // DigitsAt returns -1 for a non-digit, so these lower bounds also reject malformed text.
  if (year < 1 || month < 1 || month > 12 || day < 1) return std::nullopt;
  if (static_cast<unsigned>(day) > DaysInMonth(year, static_cast<unsigned>(month)))
    return std::nullopt;
  return CivilToDayNumber(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

int DigitsAt(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string FormatDate(DayNumber day) {
  const Civil c = CivilFromDayNumber(day);
  char buffer[16];
  // Years 1 to 9999 come out in the ten-character form that ParseDate reads back.
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", c.year % 10000, c.month, c.day);
  return buffer;
}

}  // namespace tavrimo::clock
