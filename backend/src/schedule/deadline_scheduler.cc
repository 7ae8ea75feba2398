/*
 * Works out which business days each tenant is still owed, writes the reminders of those days and
 * then tells the desks. A background thread calls RunDue at once and after every poll interval;
 * each tenant is handled in one store callback with one transaction. The reminder log carries the
 * state between passes: the last day marked tells where to resume, and claims keep a reminder from
 * being written twice. Desk events are gathered during the transaction and published only after it
 * has committed.
 */
#include "schedule/deadline_scheduler.h"

#include <date/tz.h>

#include <iostream>

#include "clock/business_calendar.h"
#include "clock/calendar_date.h"
#include "jobs/file_pipeline.h"
#include "schedule/deadline_events.h"
#include "store/reminder_log.h"

namespace tavrimo::schedule {
namespace {

using json = nlohmann::json;

constexpr const char* kDefaultZone = "America/New_York";
// How many calendar days back missed reminders are still sent.
constexpr clock::DayNumber kReplayDays = 14;

// locate_zone throws for a name it does not know, so the lookup of a stored zone is guarded. The
// returned pointer belongs to the date library's zone database and must not be deleted.
const date::time_zone* ZoneOrDefault(const std::string& zone) {
  if (!zone.empty()) {
    try {
      return date::locate_zone(zone);
    } catch (const std::exception&) {
      // An unknown zone name falls back to the agency default.
    }
  }
  return date::locate_zone(kDefaultZone);
}

/// Every record of `model` in `tenant`, page by page.
Result<std::vector<json>> ListAll(store::ModelStore& models, const std::string& tenant,
                                  const char* model) {
  std::vector<json> out;
  store::ListRequest request;
  request.model = models.schema().FindModel(model);
  request.limit = store::kMaxListLimit;
  // The token of each page asks for the next one; a page without a token is the last. An error on
  // any page discards what was gathered, so callers never work on a partial list.
  for (;;) {
    auto page = models.List(tenant, request);
    if (!page) return page.error();
    for (auto& item : page->items) out.push_back(std::move(item));
    if (!page->next_token) break;
    request.next_token = page->next_token;
  }
  return out;
}

/// The business days whose reminders are still owed, oldest first: the days missed since the
/// last run (at most kReplayDays back, so a server that was off for months does not flood the
/// desks) and today once the agency's business day has begun. A tenant never run before starts
/// with today. Weekends, holidays and closure days have no reminders.
Result<std::vector<clock::DayNumber>> DaysToSend(store::ModelStore& models,
                                                 clock::BusinessCalendar& calendar,
                                                 const std::string& tenant_id,
                                                 const LocalMoment& local) {
  // Before opening time today is not owed yet, so the range ends yesterday. If the last marked day
  // is 100 and it is early on day 103, days 101 and 102 are considered; after opening, 103 is too.
  const clock::DayNumber last_owed =
      local.minutes >= calendar.open_minutes() ? local.day : local.day - 1;
  auto last = store::LastReminderDay(models.db(), tenant_id);
  if (!last) return last.error();
  // Stays at today when no day is logged or the logged text does not parse. Before opening, the
  // range is then empty and nothing is sent.
  clock::DayNumber first = local.day;
  if (last->has_value()) {
    if (auto previous = clock::ParseDate(**last)) {
      // With day 100 logged and today 120, the limit gives 106 rather than 101, so older days are
      // passed over.
      first = std::max(*previous + 1, local.day - kReplayDays);
    }
  }
  std::vector<clock::DayNumber> days;
  for (clock::DayNumber day = first; day <= last_owed; ++day) {
    if (calendar.IsBusinessDay(day)) days.push_back(day);
  }
  return days;
}

}  // namespace

// Converts to local time first and only then splits off the date, so day and minutes both follow
// the zone's clock. For example, 14:05 UTC in January is 09:05 in New York, which gives minutes
// 545.
LocalMoment LocalMomentIn(std::chrono::system_clock::time_point instant, const std::string& zone) {
  const auto local = ZoneOrDefault(zone)->to_local(date::floor<std::chrono::minutes>(instant));
  const auto day = date::floor<date::days>(local);
  const date::year_month_day ymd(day);
  LocalMoment moment;
  moment.day =
      clock::CivilToDayNumber(static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                              static_cast<unsigned>(ymd.day()));
  moment.minutes =
      static_cast<int>(std::chrono::duration_cast<std::chrono::minutes>(local - day).count());
  return moment;
}

DeadlineScheduler::DeadlineScheduler(store::Store& store, ops::DeskEventSink& desk_events,
                                     SchedulerOptions options)
    : store_(store), desk_events_(desk_events), options_(std::move(options)) {}

// Joining here is required: destroying a std::thread that is still joinable ends the process.
DeadlineScheduler::~DeadlineScheduler() { Stop(); }

Result<int> DeadlineScheduler::RunDue() {
  auto tenants = store_.Read([](store::ModelStore& models) -> Result<std::vector<db::Row>> {
    return models.db().Query("SELECT \"id\" FROM \"m_Tenant\" ORDER BY seq");
  });
  if (!tenants) return tenants.error();
  // Read once, so every tenant in this pass is judged at the same instant.
  const auto now = options_.now();
  int written = 0;
  for (const auto& row : *tenants) {
    auto n = RunTenant(std::get<std::string>(row[0]), now);
    if (!n) return n.error();
    written += *n;
  }
  return written;
}

Result<int> DeadlineScheduler::RunTenant(const std::string& tenant_id,
                                         std::chrono::system_clock::time_point now) {
  std::vector<json> desk_events;
  auto written = store_.With([&](store::ModelStore& models) -> Result<int> {
    auto tenant = models.Get(*models.schema().FindModel("Tenant"), tenant_id, tenant_id);
    if (!tenant) return tenant.error();
    if (!tenant->has_value()) return 0;
    const json& t = **tenant;
    auto calendar = clock::BusinessCalendar::FromTenant(t);
    // The type is checked first because value() with a string default throws when the stored field
    // is not a string.
    const LocalMoment local = LocalMomentIn(
        now, t.value("timezone", json("")).is_string() ? t.value("timezone", "") : "");
    const auto days = DaysToSend(models, calendar, tenant_id, local);
    if (!days) return days.error();
    // Leaves before the three record lists are loaded, so a poll with nothing owed stays cheap.
    if (days->empty()) return 0;

    auto requests = ListAll(models, tenant_id, "Request");
    if (!requests) return requests.error();
    auto orders = ListAll(models, tenant_id, "WorkOrder");
    if (!orders) return orders.error();
    auto appeals = ListAll(models, tenant_id, "Appeal");
    if (!appeals) return appeals.error();
    const int approaching = t.value("reminderApproachingDays", json(nullptr)).is_number_integer()
                                ? t["reminderApproachingDays"].get<int>()
                                : 2;

    // Claims, system events and day marks share this transaction. A return before Commit therefore
    // leaves no claim committed without its event, and the next pass can try again.
    auto tx = db::Transaction::Begin(models.db());
    if (!tx) return tx.error();
    int count = 0;
    for (const clock::DayNumber day_number : *days) {
      const std::string day = clock::FormatDate(day_number);
      const bool missed = day_number != local.day;
      // The records are read once as they stand now; only the day number changes. A missed day is
      // thus graded by its own date but from current statuses and due dates.
      for (auto& event :
           ComputeDueEvents(calendar, day_number, approaching, *requests, *orders, *appeals)) {
        // Each item hears of each threshold once per due date, however many mornings it
        // stays there.
        auto claimed = store::ClaimReminder(models.db(), tenant_id, event.type, event.subject_id,
                                            event.payload.value("dueDate", ""));
        if (!claimed) return claimed.error();
        if (!*claimed) continue;
        // A reminder of a day the server was down says which day it belongs to.
        if (missed) event.payload["forDay"] = day;
        jobs::SystemEvent entry{event.type, event.request_id, event.work_order_id,
                                "",         event.appeal_id,  event.payload,
                                ""};
        if (auto s = jobs::WriteSystemEvent(models, tenant_id, entry, &desk_events); !s)
          return s.error();
        ++count;
      }
      // Marked even when the day produced no reminders, so the next pass starts after it.
      if (auto s = store::MarkReminderDay(models.db(), tenant_id, day); !s) return s.error();
    }
    if (auto s = tx->Commit(); !s) return s.error();
    return count;
  });
  if (!written) return written.error();
  // Reached only after a successful commit, so desks are not told of events that were not stored.
  for (const auto& event : desk_events) desk_events_.Publish(tenant_id, event);
  return written;
}

// Call it only while no thread is running, since assigning over a joinable std::thread ends the
// process. A failed pass is logged and the loop goes on to the next poll.
void DeadlineScheduler::Start() {
  thread_ = std::thread([this] {
    for (;;) {
      if (auto n = RunDue(); !n) std::cerr << "[schedule] " << n.error().message << "\n";
      std::unique_lock<std::mutex> lock(mutex_);
      // Returns true only when stopping_ is set; a timeout gives false and leads to the next pass.
      // The mutex is not held during RunDue, so Stop can set the flag in the middle of a pass.
      if (wake_.wait_for(lock, options_.poll, [this] { return stopping_; })) return;
    }
  });
}

// Waits for a pass in progress to finish. A second call is harmless, as the thread is no longer
// joinable.
void DeadlineScheduler::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

}  // namespace tavrimo::schedule
