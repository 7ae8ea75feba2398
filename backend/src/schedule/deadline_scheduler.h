#pragma once
// Sends the day's deadline reminders to each agency's desks once per business day, at the
// agency's opening time in its own time zone. A server that was down at that time sends them
// when it starts. Each reminder is written once: a row per tenant, day, kind and subject in
// `scheduled_events` is taken in the same transaction as its DeskEvent.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "core/result.h"
#include "db/sqlite.h"
#include "ports/services.h"
#include "store/store.h"

namespace tavrimo::schedule {

using WallClock = std::function<std::chrono::system_clock::time_point()>;

struct SchedulerOptions {
  WallClock now = [] { return std::chrono::system_clock::now(); };
  std::chrono::milliseconds poll{60'000};
};

/// The calendar date and minute of the day of `instant` in IANA zone `zone` ("" or unknown →
/// America/New_York).
struct LocalMoment {
  long day = 0;  // clock::DayNumber
  int minutes = 0;
};
LocalMoment LocalMomentIn(std::chrono::system_clock::time_point instant, const std::string& zone);

class DeadlineScheduler {
 public:
  DeadlineScheduler(store::Store& store, ops::DeskEventSink& desk_events,
                    SchedulerOptions options = {});
  ~DeadlineScheduler();
  DeadlineScheduler(const DeadlineScheduler&) = delete;
  DeadlineScheduler& operator=(const DeadlineScheduler&) = delete;

  /// Sends what is due now for every agency whose business day has begun and whose reminders
  /// for today were not sent yet. Answers the number of desk events written.
  Result<int> RunDue();

  /// Runs RunDue now and then every poll interval on a thread of its own.
  void Start();
  void Stop();

 private:
  Result<int> RunTenant(const std::string& tenant_id, std::chrono::system_clock::time_point now);

  store::Store& store_;
  ops::DeskEventSink& desk_events_;
  SchedulerOptions options_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
};

}  // namespace tavrimo::schedule
