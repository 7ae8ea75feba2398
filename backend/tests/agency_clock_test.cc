// One agency's calendar read once and shared by many requests' clocks (a calendar change over
// every open request) gives each request the clock it gets computed on its own.
#include <gtest/gtest.h>

#include "clock/request_clock.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

TEST(AgencyClockTest, ASharedCalendarGivesEachRequestItsOwnClock) {
  // Chicago, short hours, closure days on both sides of New Year (2028-01-01 is a Saturday, so
  // the observed holiday falls back in 2027 only when the rules say so), Lincoln's Birthday off.
  const json tenant = {{"timezone", "America/Chicago"},
                       {"businessHoursOpen", "10:00"},
                       {"businessHoursClose", "15:00"},
                       {"closureDays", {"2027-12-27", "2028-01-03", "2028-02-14"}},
                       {"holidayTogglesJson", R"({"lincolns-birthday": false})"}};
  const json events = json::array({{{"type", "acknowledged"}, {"date", "2027-12-29"}}});
  struct Case {
    const char* arrival;
    json events;
  };
  const std::vector<Case> cases = {
      {"2027-12-20T21:30:00.000Z", json::array()},  // after hours the Monday before
      {"2027-12-23T16:00:00.000Z", json::array()},
      {"2027-12-24T15:00:00.000Z", events},
      {"2027-12-31T17:00:00.000Z", json::array()},
      {"2028-01-04T05:00:00.000Z", json::array()},  // before opening
      {"2028-02-07T16:00:00.000Z", json::array()},
      {"2026-06-30T16:00:00.000Z", json::array()},  // another year entirely
      {"2028-02-10T16:00:00.000Z", json::array()},
  };
  clock::AgencyClock shared = clock::AgencyClock::FromTenant(tenant);
  EXPECT_EQ(shared.zone, "America/Chicago");
  for (const auto& c : cases) {
    auto alone = clock::ComputeRequestClock(tenant, json(c.arrival), c.events);
    auto together = clock::ComputeRequestClock(shared, json(c.arrival), c.events);
    ASSERT_TRUE(alone.ok() && together.ok()) << c.arrival;
    EXPECT_EQ(together->state, alone->state) << c.arrival;
    EXPECT_EQ(together->dates, alone->dates) << c.arrival;
  }
  // An unreadable arrival is refused the same way on the shared path.
  EXPECT_FALSE(clock::ComputeRequestClock(shared, json("2028-01-04 10:00"), json::array()).ok());
  EXPECT_FALSE(clock::ComputeRequestClock(shared, json(nullptr), json("not a list")).ok());
}

TEST(AgencyClockTest, AnUnknownZoneFallsBackToNewYork) {
  EXPECT_EQ(clock::AgencyClock::FromTenant({{"timezone", "Mars/Olympus"}}).zone,
            "America/New_York");
  EXPECT_EQ(clock::AgencyClock::FromTenant(json(nullptr)).zone, "America/New_York");
}

}  // namespace
}  // namespace tavrimo::testing
