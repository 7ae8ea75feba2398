// The built-in statute pack as the server reads it: the document the interface reads too, and
// the refusals of a pack the clock could not count with.

#include "clock/statute_pack.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "clock/business_calendar.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;
using ::testing::HasSubstr;

// Parses the text anew on each call, so a test may change its copy without affecting the next one.
json PackDocument() { return json::parse(clock::EmbeddedStatutePackText()); }

// Looks the rule up by its id, not its place in the list. An absent rule is recorded as a failure,
// and the -1 then cannot pass for a real length.
int DurationIn(const json& pack, const char* rule) {
  for (const auto& entry : pack["deadlines"]) {
    if (entry["rule"] == rule) return entry["duration"].get<int>();
  }
  ADD_FAILURE() << "no rule " << rule;
  return -1;
}

TEST(StatutePackTest, TheClockCountsWithTheSharedDocument) {
  const json doc = PackDocument();
  const auto& pack = clock::BuiltInStatutePack();
  EXPECT_EQ(pack.id, doc["id"]);
  EXPECT_EQ(pack.version, doc["version"]);
  // The expected numbers come from the document itself, so changing a length there needs no edit
  // here. What is checked is that each field takes its length from the right rule.
  EXPECT_EQ(pack.durations.initial_response_business_days, DurationIn(doc, "R-202"));
  EXPECT_EQ(pack.durations.approximate_ceiling_business_days, DurationIn(doc, "R-303"));
  EXPECT_EQ(pack.durations.appeal_window_calendar_days, DurationIn(doc, "R-601"));
  EXPECT_EQ(pack.durations.appeal_determination_business_days, DurationIn(doc, "R-605"));
  EXPECT_EQ(pack.durations.corrected_response_business_days, DurationIn(doc, "R-655"));

  const auto& rules = clock::BuiltInCalendarRules();
  // Must hold before the loop, which reads both lists by the same index and so also checks that
  // their order agrees.
  ASSERT_EQ(rules.holidays.size(), doc["calendar"]["holidays"].size());
  for (std::size_t i = 0; i < rules.holidays.size(); ++i) {
    const json& entry = doc["calendar"]["holidays"][i];
    EXPECT_EQ(rules.holidays[i].id, entry["id"]);
    // A holiday that does not say whether it is observed counts as observed.
    EXPECT_EQ(rules.holidays[i].default_observed, entry.value("defaultObserved", true));
  }
  EXPECT_EQ(rules.sunday_shift, doc["calendar"]["sundayShift"].get<bool>());
  EXPECT_EQ(rules.saturday_shift, doc["calendar"]["saturdayShift"].get<bool>());
}

TEST(StatutePackTest, ReadsEachKindOfHolidayRule) {
  const auto& rules = clock::BuiltInCalendarRules();
  // Returns a pointer into the built-in rules, or null for an unknown id, which the assertion
  // below catches before anything is read through it.
  const auto find = [&](const char* id) -> const clock::HolidayRule* {
    for (const auto& h : rules.holidays) {
      if (h.id == id) return &h.rule;
    }
    return nullptr;
  };
  const auto* juneteenth = find("juneteenth");
  const auto* memorial = find("memorial-day");
  const auto* election = find("general-election-day");
  ASSERT_TRUE(juneteenth && memorial && election);
  EXPECT_EQ(juneteenth->month, 6u);
  EXPECT_EQ(juneteenth->day, 19u);
  // Weekday 1 is Monday, and the 2 used for the election is Tuesday.
  EXPECT_EQ(memorial->weekday, 1);
  EXPECT_EQ(memorial->ordinal, 0);  // last
  EXPECT_EQ(election->weekday, 2);
  // This is not the same as the first Tuesday. In a month that begins on a Tuesday, the first
  // Tuesday is the 1st, but the Tuesday after the first Monday is the 8th.
  EXPECT_TRUE(election->after_first_monday);
}

TEST(StatutePackTest, RefusesAPackTheClockCannotCountWith) {
  struct Case {
    const char* what;
    std::function<void(json&)> change;
    const char* problem;
  };
  // Each change spoils one thing in an otherwise valid pack. The changes work by position: the
  // first deadline has to be R-202, the third R-601 and the first holiday new-years-day, so
  // reordering the document means adjusting these rows.
  const std::vector<Case> cases = {
      {"a rule the clock needs is missing",
       [](json& p) { p["deadlines"].erase(p["deadlines"].begin()); }, "no deadline R-202"},
      {"a rule counts in the other unit",
       [](json& p) { p["deadlines"][2]["unit"] = "business-days"; }, "R-601 must count"},
      {"a length that is not a whole number of days",
       [](json& p) { p["deadlines"][0]["duration"] = 2.5; }, "R-202 needs a duration"},
      {"a holiday without a day or weekday",
       [](json& p) {
         // Replaces the whole rule, leaving a month with neither a day nor a weekday to find a
         // date by.
         p["calendar"]["holidays"][0]["rule"] = {{"month", 1}};
       },
       "holiday new-years-day: rule needs a day or a weekday"},
      {"a holiday in no month", [](json& p) { p["calendar"]["holidays"][0]["rule"]["month"] = 13; },
       "month 1-12"},
      {"an ordinal past the fourth",
       [](json& p) { p["calendar"]["holidays"][1]["rule"]["ordinal"] = 5; }, "ordinal must be"},
      {"no version", [](json& p) { p.erase("version"); }, "needs an id and a version"},
  };
  for (const auto& c : cases) {
    // A fresh copy for every case, so that one spoiled entry cannot hide or cause the next
    // refusal.
    json pack = PackDocument();
    c.change(pack);
    auto parsed = clock::ParseStatutePack(pack.dump());
    ASSERT_FALSE(parsed.ok()) << c.what;
    // Looks for a part of the message only, enough to show that the pack was refused for the
    // intended reason.
    EXPECT_THAT(parsed.error().message, HasSubstr(c.problem)) << c.what;
  }
}

}  // namespace
}  // namespace tavrimo::testing
