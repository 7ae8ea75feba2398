#pragma once
// Which deadline reminders one agency's desks get on one business day: for each open request
// its legal deadline (`deadline.*`) and for each open work order its chase date
// (`internal.*`), each `approaching`, `due` or `overdue` by the agency's business calendar.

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
  nlohmann::json payload;     // dueDate, businessDaysLeft, and the request's displayId
};

/// `requests` and `work_orders` are stored records. `approaching_days`: how many business days
/// ahead a deadline counts as approaching (the agency's `reminderApproachingDays`, 2 when unset).
std::vector<DueEvent> ComputeDueEvents(clock::BusinessCalendar& calendar, clock::DayNumber today,
                                       int approaching_days,
                                       const std::vector<nlohmann::json>& requests,
                                       const std::vector<nlohmann::json>& work_orders);

}  // namespace tavrimo::schedule
