/*
 * Parses a statute pack from JSON into holiday rules, weekend shifts and deadline lengths, and
 * keeps the compiled-in pack as one shared object. ParseStatutePack checks the id and version,
 * then the calendar through CalendarOf and HolidayOf, then each needed deadline through DaysOf.
 * The first failure ends the parse and its error goes up unchanged, so no half-filled pack is
 * returned.
 */
#include "clock/statute_pack.h"

#include <array>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>

namespace tavrimo::clock {
namespace {

using json = nlohmann::json;

// The order matters: an index here is the weekday number, with Sunday as 0 as in the rest of the
// clock code.
constexpr std::array<std::string_view, 7> kWeekdays = {"sunday",   "monday", "tuesday", "wednesday",
                                                       "thursday", "friday", "saturday"};

// Matches the lower-case names exactly; "Monday" or a non-string gives -1, which HolidayOf turns
// into an error.
int WeekdayIndex(const json& name) {
  if (!name.is_string()) return -1;
  for (std::size_t i = 0; i < kWeekdays.size(); ++i) {
    if (kWeekdays[i] == name.get<std::string>()) return static_cast<int>(i);
  }
  return -1;
}

// Tests the JSON type as well as the range, so 5 passes for 1-31 while 5.0 and "5" do not.
bool WholeIn(const json& value, int low, int high) {
  return value.is_number_integer() && value.get<long long>() >= low &&
         value.get<long long>() <= high;
}

// A rule takes one of two forms: a fixed month and day, or a weekday with an ordinal in a month.
// Error texts carry the holiday's id so that the bad entry can be found in the pack.
Result<Holiday> HolidayOf(const json& entry) {
  const std::string id = entry.is_object() ? entry.value("id", std::string()) : std::string();
  const std::string where = "holiday " + (id.empty() ? std::string("without an id") : id);
  if (id.empty()) return Error::InvalidArgument(where);
  const json rule = entry.value("rule", json(nullptr));
  if (!rule.is_object() || !WholeIn(rule.value("month", json(nullptr)), 1, 12))
    return Error::InvalidArgument(where + ": rule needs a month 1-12");
  Holiday holiday;
  holiday.id = id;
  // Anything but a literal false, a missing key included, leaves the holiday observed by default.
  holiday.default_observed = entry.value("defaultObserved", json(true)) != json(false);
  holiday.rule.month = rule["month"].get<unsigned>();
  // The presence of "day" settles the form: the function returns here and ignores any weekday,
  // ordinal or afterFirst keys.
  if (rule.contains("day")) {
    if (!WholeIn(rule["day"], 1, 31)) return Error::InvalidArgument(where + ": day must be 1-31");
    holiday.rule.day = rule["day"].get<unsigned>();
    return holiday;
  }
  holiday.rule.weekday = WeekdayIndex(rule.value("weekday", json(nullptr)));
  if (holiday.rule.weekday < 0)
    return Error::InvalidArgument(where + ": rule needs a day or a weekday");
  const json ordinal = rule.value("ordinal", json(nullptr));
  if (ordinal == json("last")) {
    // Ordinal 0 encodes "last". A fifth weekday is refused below because not every month has one.
    holiday.rule.ordinal = 0;
  } else if (WholeIn(ordinal, 1, 4)) {
    holiday.rule.ordinal = ordinal.get<int>();
  } else {
    return Error::InvalidArgument(where + ": ordinal must be 1-4 or \"last\"");
  }
  if (rule.contains("afterFirst")) {
    if (rule["afterFirst"] != json("monday"))
      return Error::InvalidArgument(where + ": afterFirst may only be \"monday\"");
    holiday.rule.after_first_monday = true;
  }
  return holiday;
}

Result<CalendarRules> CalendarOf(const json& calendar) {
  if (!calendar.is_object()) return Error::InvalidArgument("calendar must be an object");
  CalendarRules rules;
  // A shift is on only for a literal true; a missing key or another type leaves it off.
  rules.sunday_shift = calendar.value("sundayShift", json(false)) == json(true);
  rules.saturday_shift = calendar.value("saturdayShift", json(false)) == json(true);
  const json holidays = calendar.value("holidays", json(nullptr));
  if (!holidays.is_array()) return Error::InvalidArgument("calendar.holidays must be a list");
  for (const auto& entry : holidays) {
    auto holiday = HolidayOf(entry);
    if (!holiday) return holiday.error();
    rules.holidays.push_back(std::move(holiday).value());
  }
  return rules;
}

/// The length of deadline rule `id`, which the clock counts in `unit`.
Result<int> DaysOf(const json& deadlines, std::string_view id, std::string_view unit) {
  for (const auto& rule : deadlines) {
    // The first entry with this id decides. If its unit or duration is wrong the search ends in an
    // error instead of trying a later duplicate.
    if (!rule.is_object() || rule.value("rule", std::string()) != id) continue;
    if (rule.value("unit", std::string()) != unit)
      return Error::InvalidArgument("deadline " + std::string(id) + " must count " +
                                    std::string(unit));
    if (!WholeIn(rule.value("duration", json(nullptr)), 1, 366))
      return Error::InvalidArgument("deadline " + std::string(id) +
                                    " needs a duration of 1-366 days");
    return rule["duration"].get<int>();
  }
  return Error::InvalidArgument("the pack has no deadline " + std::string(id));
}

}  // namespace

Result<StatutePack> ParseStatutePack(std::string_view text) {
  // With exceptions off, malformed text gives a discarded value, which is not an object and so
  // fails the next check.
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return Error::InvalidArgument("statute pack is not a JSON object");
  StatutePack pack;
  pack.id = doc.value("id", std::string());
  pack.version = doc.value("version", std::string());
  if (pack.id.empty() || pack.version.empty())
    return Error::InvalidArgument("statute pack needs an id and a version");
  auto calendar = CalendarOf(doc.value("calendar", json(nullptr)));
  if (!calendar) return calendar.error();
  pack.calendar = std::move(calendar).value();
  const json deadlines = doc.value("deadlines", json(nullptr));
  if (!deadlines.is_array()) return Error::InvalidArgument("deadlines must be a list");
  // Ties each rule id to the unit the clock counts in and the field that receives the length. A
  // new deadline needs a row here, or its field stays 0.
  const struct {
    const char* id;
    const char* unit;
    int DeadlineDurations::*field;
  } kRules[] = {
      {"R-202", "business-days", &DeadlineDurations::initial_response_business_days},
      {"R-303", "business-days", &DeadlineDurations::approximate_ceiling_business_days},
      {"R-601", "calendar-days", &DeadlineDurations::appeal_window_calendar_days},
      {"R-605", "business-days", &DeadlineDurations::appeal_determination_business_days},
      {"R-655", "business-days", &DeadlineDurations::corrected_response_business_days},
  };
  for (const auto& rule : kRules) {
    auto days = DaysOf(deadlines, rule.id, rule.unit);
    if (!days) return days.error();
    pack.durations.*rule.field = *days;
  }
  return pack;
}

const StatutePack& BuiltInStatutePack() {
  // A function-local static is initialised once, even with concurrent first callers, and the
  // reference stays valid afterwards.
  static const StatutePack pack = [] {
    auto parsed = ParseStatutePack(EmbeddedStatutePackText());
    if (!parsed) {
      std::cerr << "tavrimo_backend: embedded statute pack is invalid: " << parsed.error().message
                << "\n";
      std::abort();
    }
    return std::move(parsed).value();
  }();
  return pack;
}

}  // namespace tavrimo::clock
