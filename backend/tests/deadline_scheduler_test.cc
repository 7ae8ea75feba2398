// Daily deadline reminders: which requests and work orders get which reminder, once per agency
// business day in the agency's own time zone, never twice; and the appeal notice.
#include "schedule/deadline_scheduler.h"

#include <date/date.h>
#include <gtest/gtest.h>

#include "clock/calendar_date.h"
#include "data_fixture.h"
#include "schedule/deadline_events.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

std::chrono::system_clock::time_point Utc(int y, unsigned m, unsigned d, int hour, int minute = 0) {
  return date::sys_days(date::year(y) / date::month(m) / date::day(d)) + std::chrono::hours(hour) +
         std::chrono::minutes(minute);
}

clock::DayNumber Day(const char* text) { return *clock::ParseDate(text); }

TEST(DueEventsTest, EachOpenDeadlineGetsTheReminderOfItsUrgency) {
  clock::BusinessCalendar calendar;
  // Tuesday 2026-12-01. Thursday 12-03 is two business days ahead, Friday 12-04 three.
  const json requests = json::array({
      {{"id", "r-due"},
       {"displayId", "REQ-2026-0001"},
       {"status", "routed"},
       {"initialResponseDue", "2026-12-01"}},
      {{"id", "r-over"}, {"status", "intake"}, {"initialResponseDue", "2026-11-30"}},
      {{"id", "r-soon"},
       {"status", "assembling"},
       {"initialResponseDue", "2026-11-20"},
       {"substantiveResponseDue", "2026-12-03"}},
      {{"id", "r-later"}, {"status", "routed"}, {"initialResponseDue", "2026-12-04"}},
      {{"id", "r-closed"}, {"status", "closed"}, {"initialResponseDue", "2026-11-01"}},
      {{"id", "r-satisfied"},
       {"status", "responded"},
       {"initialResponseDue", "2026-11-01"},
       {"clockStateJson", R"({"clockState":"satisfied"})"}},
      {{"id", "r-none"}, {"status", "routed"}},
  });
  const json orders = json::array({
      {{"id", "w-over"},
       {"requestId", "r-due"},
       {"status", "in_progress"},
       {"internalDue", "2026-11-27"}},
      {{"id", "w-due"},
       {"requestId", "r-due"},
       {"status", "routed"},
       {"internalDue", "2026-12-01"}},
      {{"id", "w-done"},
       {"requestId", "r-due"},
       {"status", "returned"},
       {"internalDue", "2026-11-01"}},
  });
  const auto events =
      schedule::ComputeDueEvents(calendar, Day("2026-12-01"), 2, {requests.begin(), requests.end()},
                                 {orders.begin(), orders.end()});
  std::map<std::string, std::string> got;
  for (const auto& e : events) got[e.subject_id] = e.type;
  const std::map<std::string, std::string> want = {{"r-due", "deadline.due"},
                                                   {"r-over", "deadline.overdue"},
                                                   {"r-soon", "deadline.approaching"},
                                                   {"w-over", "internal.overdue"},
                                                   {"w-due", "internal.due"}};
  EXPECT_EQ(got, want);
  for (const auto& e : events) {
    if (e.subject_id == "w-due") {
      EXPECT_EQ(e.request_id, "r-due");
      EXPECT_EQ(e.work_order_id, "w-due");
      EXPECT_EQ(e.payload["displayId"], "REQ-2026-0001");
    }
    if (e.subject_id == "r-soon") {
      EXPECT_EQ(e.payload["dueDate"], "2026-12-03");
    }
  }
}

TEST(DueEventsTest, OpenAppealsAreRemindedOfTheirDeterminationDate) {
  clock::BusinessCalendar calendar;
  // Tuesday 2026-12-01. A closed request with two appeal cycles: the first decided, the second
  // open and due today; a request whose only appeal is decided; one whose cycle has no record.
  const auto cycles = [](const json& list) { return json({{"appealCycles", list}}).dump(); };
  const json requests = json::array({
      {{"id", "r-appealed"},
       {"displayId", "REQ-2026-0007"},
       {"status", "closed"},
       {"clockStateJson", cycles(json::array({{{"receivedDate", "2026-10-01"},
                                               {"determinationDue", {{"date", "2026-10-15"}}},
                                               {"open", false}},
                                              {{"receivedDate", "2026-11-17"},
                                               {"determinationDue", {{"date", "2026-12-01"}}},
                                               {"open", true}}}))}},
      {{"id", "r-decided"},
       {"status", "closed"},
       {"clockStateJson", cycles(json::array({{{"receivedDate", "2026-11-01"},
                                               {"determinationDue", {{"date", "2026-11-16"}}},
                                               {"open", false}}}))}},
      {{"id", "r-unlinked"},
       {"status", "responded"},
       {"clockStateJson", cycles(json::array({{{"receivedDate", "2026-11-10"},
                                               {"determinationDue", {{"date", "2026-11-24"}}},
                                               {"open", true}}}))}},
  });
  const json appeals = json::array({
      {{"id", "a-old"},
       {"requestId", "r-appealed"},
       {"receivedAt", "2026-10-01"},
       {"determinedAt", "2026-10-10"}},
      {{"id", "a-open"}, {"requestId", "r-appealed"}, {"receivedAt", "2026-11-17"}},
  });
  const auto events =
      schedule::ComputeDueEvents(calendar, Day("2026-12-01"), 2, {requests.begin(), requests.end()},
                                 {}, {appeals.begin(), appeals.end()});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, "appeal.due");
  EXPECT_EQ(events[0].subject_id, "a-open");
  EXPECT_EQ(events[0].appeal_id, "a-open");
  EXPECT_EQ(events[0].request_id, "r-appealed");
  EXPECT_EQ(events[0].payload["displayId"], "REQ-2026-0007");
  EXPECT_EQ(events[0].payload["dueDate"], "2026-12-01");
  EXPECT_EQ(events[1].type, "appeal.overdue");
  EXPECT_EQ(events[1].subject_id, "r-unlinked/appeal/2026-11-10");
  EXPECT_EQ(events[1].appeal_id, "");
}

class DeadlineSchedulerTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    auto written = store_->With([&](store::ModelStore& models) -> Result<json> {
      auto t = models.Update(*models.schema().FindModel("Tenant"), "tenant-a",
                             {{"id", "tenant-a"}, {"timezone", "America/New_York"}});
      if (!t) return t.error();
      auto r = models.Create(*models.schema().FindModel("Request"), "tenant-a",
                             {{"id", "req-1"},
                              {"requesterName", "Pat"},
                              {"status", "routed"},
                              {"initialResponseDue", "2026-12-01"}});
      if (!r) return r.error();
      return models.Create(*models.schema().FindModel("Request"), "tenant-b",
                           {{"id", "req-b"},
                            {"requesterName", "Lee"},
                            {"status", "routed"},
                            {"initialResponseDue", "2026-11-01"}});
    });
    ASSERT_TRUE(written.ok()) << written.error().message;
  }

  int RunAt(std::chrono::system_clock::time_point now) {
    schedule::SchedulerOptions options;
    options.now = [now] { return now; };
    schedule::DeadlineScheduler scheduler(*store_, desk_, options);
    auto n = scheduler.RunDue();
    EXPECT_TRUE(n.ok()) << n.error().message;
    return n.ok() ? *n : -1;
  }

  std::vector<std::string> PublishedTypes(const std::string& tenant) {
    std::vector<std::string> out;
    for (const auto& [t, event] : desk_.published) {
      if (t == tenant)
        out.push_back(event["type"].get<std::string>() + " " + event.value("requestId", ""));
    }
    return out;
  }
};

TEST_F(DeadlineSchedulerTest, SendsOncePerBusinessDayAfterOpeningInTheAgencysZone) {
  // 2026-12-01 13:59 UTC is 08:59 in New York: before opening.
  EXPECT_EQ(RunAt(Utc(2026, 12, 1, 13, 59)), 0);
  EXPECT_EQ(RunAt(Utc(2026, 12, 1, 14, 0)), 2);  // one per agency
  EXPECT_EQ(RunAt(Utc(2026, 12, 1, 20, 0)), 0);  // already sent today
  EXPECT_EQ(PublishedTypes("tenant-a"), (std::vector<std::string>{"deadline.due req-1"}));
  EXPECT_EQ(PublishedTypes("tenant-b"), (std::vector<std::string>{"deadline.overdue req-b"}));
  const auto& [tenant, event] = desk_.published.front();
  EXPECT_EQ(event["deepLink"], "/requests/req-1");
  EXPECT_EQ(event["actor"], "system");

  // The next mornings: req-1 turns overdue once and is not announced again while it stays
  // there (tenant-b's request was overdue already); weekends have no runs of their own.
  desk_.published.clear();
  EXPECT_EQ(RunAt(Utc(2026, 12, 2, 15, 0)), 1);
  EXPECT_EQ(RunAt(Utc(2026, 12, 3, 15, 0)), 0);
  EXPECT_EQ(RunAt(Utc(2026, 12, 4, 15, 0)), 0);
  EXPECT_EQ(RunAt(Utc(2026, 12, 5, 15, 0)), 0);
  EXPECT_EQ(RunAt(Utc(2026, 12, 7, 15, 0)), 0);
  EXPECT_EQ(PublishedTypes("tenant-a"), (std::vector<std::string>{"deadline.overdue req-1"}));
  EXPECT_TRUE(PublishedTypes("tenant-b").empty());
}

TEST_F(DeadlineSchedulerTest, AMovedDueDateIsRemindedAgainAtEachThreshold) {
  EXPECT_EQ(RunAt(Utc(2026, 12, 1, 14, 0)), 2);  // req-1 due today
  // An extension moves the deadline to Thursday: it is approaching again, then due again.
  auto moved = store_->With([&](store::ModelStore& models) -> Result<json> {
    return models.Update(*models.schema().FindModel("Request"), "tenant-a",
                         {{"id", "req-1"}, {"substantiveResponseDue", "2026-12-03"}});
  });
  ASSERT_TRUE(moved.ok()) << moved.error().message;
  desk_.published.clear();
  EXPECT_EQ(RunAt(Utc(2026, 12, 2, 15, 0)), 1);
  EXPECT_EQ(RunAt(Utc(2026, 12, 3, 15, 0)), 1);
  EXPECT_EQ(RunAt(Utc(2026, 12, 4, 15, 0)), 1);
  EXPECT_EQ(RunAt(Utc(2026, 12, 7, 15, 0)), 0);
  EXPECT_EQ(PublishedTypes("tenant-a"),
            (std::vector<std::string>{"deadline.approaching req-1", "deadline.due req-1",
                                      "deadline.overdue req-1"}));
}

TEST_F(DeadlineSchedulerTest, DaysMissedWhileTheServerWasDownAreSentOnStartMarkedWithTheirDay) {
  EXPECT_EQ(RunAt(Utc(2026, 12, 1, 14, 0)), 2);
  desk_.published.clear();
  // Off from Tuesday evening to Monday morning before opening: Wednesday to Friday are owed,
  // the weekend has none, and Monday's own reminders wait for opening time.
  EXPECT_EQ(RunAt(Utc(2026, 12, 7, 13, 0)), 1);
  std::vector<std::string> days;
  for (const auto& [tenant, event] : desk_.published) {
    if (tenant != "tenant-a") continue;
    EXPECT_EQ(event["type"], "deadline.overdue");
    days.push_back(json::parse(event["payloadJson"].get<std::string>()).value("forDay", ""));
  }
  // Only the first missed morning had news: req-1 turned overdue on Wednesday.
  EXPECT_EQ(days, (std::vector<std::string>{"2026-12-02"}));
  EXPECT_EQ(RunAt(Utc(2026, 12, 7, 13, 30)), 0);  // nothing twice
  EXPECT_EQ(RunAt(Utc(2026, 12, 7, 14, 0)), 0);   // Monday's own run has nothing new
}

TEST_F(DeadlineSchedulerTest, AServerOffForMonthsSendsOnlyTheLastTwoWeeks) {
  EXPECT_EQ(RunAt(Utc(2026, 9, 1, 14, 0)), 0);  // nothing is near its deadline yet
  // 2026-12-14 (Monday) 10:00 in New York: of the missed days only the business days of the
  // last two weeks are sent, 11-30 … 12-11 (ten), plus Monday itself; each agency has one
  // reminder a day.
  // last two weeks are replayed, 11-30 … 12-11, plus Monday itself: req-1 was approaching on
  // 11-30, due on 12-01 and overdue from 12-02; tenant-b's request was overdue throughout.
  EXPECT_EQ(RunAt(Utc(2026, 12, 14, 15, 0)), 4);
  EXPECT_EQ(PublishedTypes("tenant-a"),
            (std::vector<std::string>{"deadline.approaching req-1", "deadline.due req-1",
                                      "deadline.overdue req-1"}));
  EXPECT_EQ(PublishedTypes("tenant-b"), (std::vector<std::string>{"deadline.overdue req-b"}));
}

TEST_F(DeadlineSchedulerTest, LocalDateFollowsTheZone) {
  const auto late = Utc(2026, 12, 2, 3, 30);  // 22:30 on 12-01 in New York
  EXPECT_EQ(clock::FormatDate(schedule::LocalMomentIn(late, "America/New_York").day), "2026-12-01");
  EXPECT_EQ(schedule::LocalMomentIn(late, "America/New_York").minutes, 22 * 60 + 30);
  EXPECT_EQ(clock::FormatDate(schedule::LocalMomentIn(late, "UTC").day), "2026-12-02");
  EXPECT_EQ(clock::FormatDate(schedule::LocalMomentIn(late, "Not/AZone").day), "2026-12-01");
}

TEST_F(DeadlineSchedulerTest, CreatingAnAppealNotifiesTheDesks) {
  auto answer =
      Run(alice_, "mutation ($in: CreateAppealInput!) { createAppeal(input: $in) { id } }",
          {{"in",
            {{"tenantId", "tenant-a"},
             {"requestId", "req-1"},
             {"contested", "denial"},
             {"receivedAt", "2026-12-01"},
             {"status", "received"}}}});
  ASSERT_FALSE(answer.contains("errors")) << answer.dump();
  const std::string appeal = answer["data"]["createAppeal"]["id"];
  ASSERT_FALSE(desk_.published.empty());
  const auto& [tenant, event] = desk_.published.back();
  EXPECT_EQ(tenant, "tenant-a");
  EXPECT_EQ(event["type"], "appeal.received");
  EXPECT_EQ(event["appealId"], appeal);
  EXPECT_EQ(event["requestId"], "req-1");
}

}  // namespace
}  // namespace tavrimo::testing
