#pragma once
// Which deadline reminders one agency's desks get on one business day: for each open request
// its legal deadline (`deadline.*`) and for each open work order its chase date
// (`internal.*`), and for each undecided appeal its determination date (`appeal.*`), each
// `approaching`, `due` or `overdue` by the agency's business calendar.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "clock/business_calendar.h"

namespace tavrimo::schedule {

struct DueEvent {
  std::string type;        // "deadline.due", "internal.overdue", …
  std::string subject_id;  // the request or work order the reminder is about
  std::string request_id;
  std::string work_order_id;  // empty for request deadlines
  std::string appeal_id;      // appeal reminders, when the appeal's record is found
  nlohmann::json payload;     // dueDate, businessDaysLeft, and the request's displayId
};

/// `requests`, `work_orders` and `appeals` are stored records. `approaching_days`: how many
/// business days ahead a deadline counts as approaching (the agency's `reminderApproachingDays`, 2
/// when unset).
std::vector<DueEvent> ComputeDueEvents(clock::BusinessCalendar& calendar, clock::DayNumber today,
                                       int approaching_days,
                                       const std::vector<nlohmann::json>& requests,
                                       const std::vector<nlohmann::json>& work_orders,
                                       const std::vector<nlohmann::json>& appeals = {});

}  // namespace tavrimo::schedule
