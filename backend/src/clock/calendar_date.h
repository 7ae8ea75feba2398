#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrimo::clock {

/// A civil date as a day number: days since 1970-01-01. Weekday 0 is Sunday.
using DayNumber = long;

DayNumber CivilToDayNumber(int year, unsigned month, unsigned day);
int WeekdayOf(DayNumber day);
int YearOf(DayNumber day);
unsigned DaysInMonth(int year, unsigned month);

/// "YYYY-MM-DD" only, checked strictly (no rolled-over dates such as 2026-02-30).
std::optional<DayNumber> ParseDate(std::string_view text);
std::string FormatDate(DayNumber day);

/// The unsigned decimal number written with exactly `count` digits at `at` in `text`; -1 when
/// the text is too short there or holds anything but digits.
int DigitsAt(std::string_view text, std::size_t at, std::size_t count);

}  // namespace tavrimo::clock
