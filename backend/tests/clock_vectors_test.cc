// Runs the shared date and deadline vectors in testdata/ against the backend's calendar and clock,
// so both sides of the product count deadlines the same way.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "clock/business_calendar.h"
#include "clock/statutory_clock.h"
#include "clock/time_zone.h"

namespace tavrimo::clock {
namespace {

using json = nlohmann::json;

// The path is taken relative to the test data directory. A missing file records a failure that
// names it and then makes json::parse throw on the empty stream, so the test still ends there.
// EXPECT is used because ASSERT cannot be used in a function that returns a value.
json LoadVectors(const std::string& relative) {
  std::ifstream in(std::string(TAVRIMO_TESTDATA_DIR) + "/" + relative);
  EXPECT_TRUE(in.good()) << relative;
  return json::parse(in);
}

// Counts from Sunday = 0 to Saturday = 6, so "tuesday" gives 2, the numbering WeekdayOf is held to
// below. Names must match exactly, in lower case; any other name fails the test and gives -1.
int WeekdayIndex(const std::string& name) {
  static const char* const kNames[] = {"sunday",   "monday", "tuesday", "wednesday",
                                       "thursday", "friday", "saturday"};
  for (int i = 0; i < 7; ++i) {
    if (name == kNames[i]) return i;
  }
  ADD_FAILURE() << "unknown weekday " << name;
  return -1;
}

// Builds a full rule set from a case's own spec instead of the built-in one. A missing shift flag
// counts as false and a missing defaultObserved as true, but "holidays" must be present, because
// reading an absent key from a const json is undefined.
CalendarRules RulesFrom(const json& spec) {
  CalendarRules rules;
  rules.sunday_shift = spec.value("sundayShift", false);
  rules.saturday_shift = spec.value("saturdayShift", false);
  for (const auto& h : spec["holidays"]) {
    Holiday holiday;
    holiday.id = h["id"].get<std::string>();
    holiday.default_observed = h.value("defaultObserved", true);
    const auto& r = h["rule"];
    holiday.rule.month = r["month"].get<unsigned>();
    // A rule has one of two shapes: a fixed day of the month, or a weekday with an ordinal. The
    // presence of "day" decides, so a rule that carries both is read as a fixed day.
    if (r.contains("day")) {
      holiday.rule.day = r["day"].get<unsigned>();
    } else {
      holiday.rule.weekday = WeekdayIndex(r["weekday"].get<std::string>());
      // An ordinal written as a string is stored as 0, whatever its text; a number is kept as it
      // is.
      holiday.rule.ordinal = r["ordinal"].is_string() ? 0 : r["ordinal"].get<int>();
      holiday.rule.after_first_monday = r.value("afterFirst", std::string()) == "monday";
    }
    rules.holidays.push_back(std::move(holiday));
  }
  return rules;
}

// Without a "calendar" the tenant is an empty object, so the case runs on the calendar's defaults.
// "calendarRules" replaces the holiday rules and leaves the tenant settings in force.
BusinessCalendar CalendarFor(const json& c) {
  const json tenant = c.contains("calendar") ? c["calendar"] : json::object();
  if (c.contains("calendarRules"))
    return BusinessCalendar::FromTenant(tenant, RulesFrom(c["calendarRules"]));
  return BusinessCalendar::FromTenant(tenant);
}

// An unreadable date fails the test but lets it go on with day 0, so the remaining cases are still
// reported.
DayNumber Day(const json& text) {
  auto day = ParseDate(text.get<std::string>());
  EXPECT_TRUE(day.has_value()) << text;
  return day.value_or(0);
}

TEST(CalendarDate, ParsesOnlyRealDatesAndRoundTrips) {
  // These cover 29 February in a common year, months 13 and 0, a month without its leading zero, a
  // two-digit year, day 32, slashes and empty text.
  for (const char* bad : {"2026-02-29", "2026-13-01", "2026-00-10", "2026-1-01", "26-01-01",
                          "2026-01-32", "2026/01/01", ""}) {
    EXPECT_FALSE(ParseDate(bad).has_value()) << bad;
  }
  // 2000 is a leap year because it divides by 400. 1969-12-31 and 1970-01-01 lie on either side of
  // the Unix epoch, and year 1 must come back padded to four digits.
  for (const char* good :
       {"2024-02-29", "1970-01-01", "1969-12-31", "2000-02-29", "2099-12-31", "0001-01-01"}) {
    ASSERT_TRUE(ParseDate(good).has_value()) << good;
    EXPECT_EQ(FormatDate(*ParseDate(good)), good);
  }
  EXPECT_EQ(WeekdayOf(*ParseDate("2026-12-15")), 2);  // a Tuesday
}

TEST(SharedVectors, ObservedHolidays) {
  const json vectors = LoadVectors("calendar/holidays.json");
  // A loop over an empty list would pass without checking anything, so an empty vector file has to
  // fail here.
  ASSERT_FALSE(vectors["cases"].empty());
  for (const auto& c : vectors["cases"]) {
    const CalendarRules rules =
        c.contains("calendarRules") ? RulesFrom(c["calendarRules"]) : BuiltInCalendarRules();
    std::map<std::string, bool> toggles;
    if (c.contains("calendar") && c["calendar"].contains("holidayTogglesJson")) {
      json raw = c["calendar"]["holidayTogglesJson"];
      // The toggles may come as an object or as a string holding JSON; both are an object before
      // the loop reads them.
      if (raw.is_string()) raw = json::parse(raw.get<std::string>());
      for (const auto& [id, on] : raw.items()) {
        // A value that is not a boolean is left out of the map, as if the case had not mentioned
        // that holiday.
        if (on.is_boolean()) toggles[id] = on.get<bool>();
      }
    }
    // JSON arrays compare element by element, so the dates must match in order as well as in
    // content.
    json actual = json::array();
    for (DayNumber day : ObservedHolidays(rules, toggles, c["year"].get<int>()))
      actual.push_back(FormatDate(day));
    EXPECT_EQ(actual, c["expected"]) << c["name"];
  }
}

TEST(SharedVectors, BusinessDays) {
  const json vectors = LoadVectors("calendar/business-days.json");
  ASSERT_FALSE(vectors["cases"].empty());
  for (const auto& c : vectors["cases"]) {
    BusinessCalendar calendar = CalendarFor(c);
    const std::string op = c["op"].get<std::string>();
    const std::string name = c["name"].get<std::string>();
    if (op == "isBusinessDay") {
      EXPECT_EQ(calendar.IsBusinessDay(Day(c["date"])), c["expected"].get<bool>()) << name;
    } else if (op == "nextBusinessDay") {
      EXPECT_EQ(FormatDate(calendar.NextBusinessDay(Day(c["date"]))), c["expected"]) << name;
    } else if (op == "addBusinessDays") {
      EXPECT_EQ(FormatDate(calendar.AddBusinessDays(Day(c["date"]), c["n"].get<int>())),
                c["expected"])
          << name;
    } else if (op == "businessDaysUntil") {
      EXPECT_EQ(calendar.BusinessDaysUntil(Day(c["today"]), Day(c["due"])),
                c["expected"].get<long>())
          << name;
    } else if (op == "internalDueDate") {
      // The internal due date is the deadline moved back by "buffer" business days, or by 3 when
      // the case gives none.
      EXPECT_EQ(FormatDate(calendar.SubtractBusinessDays(Day(c["due"]), c.value("buffer", 3))),
                c["expected"])
          << name;
    } else {
      // An operation this chain does not know fails the test, so a new kind of shared case cannot
      // be skipped unnoticed.
      ADD_FAILURE() << "unknown op " << op;
    }
  }
}

TEST(SharedVectors, StatutoryClock) {
  const json vectors = LoadVectors("clock/cases.json");
  ASSERT_FALSE(vectors["cases"].empty());
  for (const auto& c : vectors["cases"]) {
    BusinessCalendar calendar = CalendarFor(c);
    // A missing arrival and a null one both leave this empty, which hands ComputeClock a request
    // with no arrival.
    std::optional<Arrival> arrival;
    if (c.contains("arrival") && !c["arrival"].is_null()) {
      arrival = Arrival{Day(c["arrival"]["date"]), c["arrival"]["minutes"].get<int>()};
    }
    const json state = ComputeClock(calendar, arrival, c.value("events", json::array()));
    // Only the fields a case lists are compared; anything else in the computed state goes
    // unchecked.
    for (const auto& [field, expected] : c["expect"].items()) {
      // An expected null means the key must be absent, so a key that is present and holds null
      // fails too.
      if (expected.is_null()) {
        EXPECT_FALSE(state.contains(field))
            << c["name"] << ": " << field << " should be absent, is " << state[field];
      } else {
        // A missing field is read as null here, which differs from the expected value and is
        // reported as a plain mismatch.
        EXPECT_EQ(state.value(field, json()), expected) << c["name"] << ": " << field;
      }
    }
  }
}

TEST(StatutoryClock, KeepsUnknownAndUndatedEventsOutOfTheCount) {
  BusinessCalendar calendar;
  // The three events are a known type with an unreadable date, an unknown type with a good date,
  // and one with no type.
  const json events = json::parse(
      R"([{"type":"grant","date":"someday"},{"type":"future-kind","date":"2026-12-01"},{"date":"2026-12-01"}])");
  const json state = ComputeClock(calendar, Arrival{*ParseDate("2026-11-30"), 600}, events);
  EXPECT_EQ(state["clockState"], "running");
  // 2026-11-30 is a Monday, and minute 600 is 10:00. Five business days on, counting 1, 2, 3, 4
  // and 7 December, is Monday the 7th, so none of the events moved the date.
  EXPECT_EQ(state["initialResponseDue"]["date"], "2026-12-07");
  EXPECT_EQ(state["constructiveDenial"]["rule"], "R-501");
}

}  // namespace
}  // namespace tavrimo::clock

namespace tavrimo::clock {
namespace {

TEST(SharedVectors, TimeZoneConversions) {
  const json vectors = LoadVectors("time-zone/conversions.json");
  for (const auto& c : vectors["toLocal"]) {
    auto local = InstantToLocal(c["instant"].get<std::string>(), c["zone"].get<std::string>());
    // ASSERT stops the test before a failed result is dereferenced below.
    ASSERT_TRUE(local.ok()) << c["name"] << ": " << local.error().message;
    EXPECT_EQ(FormatDate(local->date), c["expected"]["date"]) << c["name"];
    EXPECT_EQ(local->minutes, c["expected"]["minutes"]) << c["name"];
  }
  for (const auto& c : vectors["toInstant"]) {
    auto instant = LocalToInstant(*ParseDate(c["date"].get<std::string>()), c["minutes"].get<int>(),
                                  c["zone"].get<std::string>());
    ASSERT_TRUE(instant.ok()) << c["name"] << ": " << instant.error().message;
    EXPECT_EQ(*instant, c["expected"]) << c["name"];
  }
  // Counts the cases really checked, because the loop skips other operations and could otherwise
  // pass with none left.
  int errors = 0;
  for (const auto& c : vectors["errors"]) {
    // The server reads stored instants; dates and minutes it makes itself are always well formed.
    if (c["op"] != "toLocal") continue;
    auto local = InstantToLocal(c["instant"].get<std::string>(), c["zone"].get<std::string>());
    ASSERT_FALSE(local.ok()) << c["instant"];
    EXPECT_EQ(local.error().message, c["expected"]);
    ++errors;
  }
  EXPECT_GT(errors, 0);
}

TEST(TimeZone, RefusesUnknownZonesAndMalformedInstants) {
  EXPECT_TRUE(IsKnownTimeZone("America/Chicago"));
  EXPECT_FALSE(IsKnownTimeZone("Mars/Olympus_Mons"));
  EXPECT_FALSE(IsKnownTimeZone(""));
  EXPECT_EQ(InstantToLocal("2026-11-25T21:30:00Z", "Mars/Olympus_Mons").error().message,
            "unknown time zone: Mars/Olympus_Mons");
  // In turn: hour 24, second 61, a space for the T with no seconds, an offset of 25 hours, a
  // decimal point without digits, and a lone Z.
  for (const char* bad : {"2026-11-25T24:30:00Z", "2026-11-25T21:30:61Z", "2026-11-25 21:30Z",
                          "2026-11-25T21:30:00+25:00", "2026-11-25T21:30:00.Z", "Z"}) {
    EXPECT_FALSE(InstantToLocal(bad, "UTC").ok()) << bad;
  }
  // Minutes of a day run from 0 to 1439, so 1440 is the first value past the end.
  EXPECT_FALSE(LocalToInstant(0, 1440, "UTC").ok());
}

}  // namespace
}  // namespace tavrimo::clock
