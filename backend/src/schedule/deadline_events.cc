/*
 * Turns stored request, appeal and work order records into the reminders that hold on one given
 * day. It reads no store and keeps nothing between calls, so a past day can be replayed by passing
 * its number as today. The pass over the requests also collects their display ids for the appeal
 * and work order passes, so it has to come first. Each candidate has its due text parsed and
 * graded, and is dropped when it has no readable date or no urgency yet.
 */
#include "schedule/deadline_events.h"

#include <map>
#include <set>

namespace tavrimo::schedule {
namespace {

using json = nlohmann::json;

// A missing field and one of another type both give an empty string, so a malformed record does
// not throw here.
std::string Text(const json& record, const char* field) {
  auto it = record.find(field);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

/// A stored JSON document field (text or already parsed); null when absent or unparsable.
json Document(const json& record, const char* field) {
  auto it = record.find(field);
  if (it == record.end() || it->is_null()) return nullptr;
  if (!it->is_string()) return *it;
  // With exceptions turned off, a failed parse comes back as a discarded value, which the next
  // line turns into null.
  json parsed = json::parse(it->get<std::string>(), nullptr, false);
  return parsed.is_discarded() ? json(nullptr) : parsed;
}

/// "approaching", "due", "overdue" or empty (not yet worth a reminder).
std::string Urgency(clock::BusinessCalendar& calendar, clock::DayNumber today, clock::DayNumber due,
                    int approaching_days, long* days_left) {
  *days_left = calendar.BusinessDaysUntil(today, due);
  // Overdue and due compare calendar dates; only the approaching test counts business days. With
  // approaching_days at 2, a later date 3 business days off gives an empty string and one 2 off
  // gives "approaching".
  if (today > due) return "overdue";
  if (today == due) return "due";
  if (*days_left <= approaching_days) return "approaching";
  return "";
}

}  // namespace

std::vector<DueEvent> ComputeDueEvents(clock::BusinessCalendar& calendar, clock::DayNumber today,
                                       int approaching_days, const std::vector<json>& requests,
                                       const std::vector<json>& work_orders,
                                       const std::vector<json>& appeals) {
  static const std::set<std::string> kOpenRequest = {"intake", "routed", "assembling", "responded"};
  static const std::set<std::string> kOpenOrder = {"routed", "acknowledged", "in_progress"};
  std::vector<DueEvent> events;
  std::map<std::string, std::string> display_ids;
  for (const auto& request : requests) {
    const std::string id = Text(request, "id");
    // Kept before the status filter, because an open appeal or work order may belong to a request
    // that is skipped below.
    display_ids[id] = Text(request, "displayId");
    if (kOpenRequest.count(Text(request, "status")) == 0) continue;
    // A clock that stopped (satisfied, withdrawn) has no deadline to remind about.
    const json state = Document(request, "clockStateJson");
    // Only a state that names something other than running ends the reminder; a missing or
    // unparsable state lets the request through.
    if (state.is_object() && state.contains("clockState") && state["clockState"] != "running")
      continue;
    std::string due_text = Text(request, "substantiveResponseDue");
    if (due_text.empty()) due_text = Text(request, "initialResponseDue");
    const auto due = clock::ParseDate(due_text);
    if (!due) continue;
    long left = 0;
    const std::string urgency = Urgency(calendar, today, *due, approaching_days, &left);
    if (urgency.empty()) continue;
    events.push_back(
        {"deadline." + urgency,
         id,
         id,
         "",
         "",
         {{"dueDate", due_text}, {"businessDaysLeft", left}, {"displayId", display_ids[id]}}});
  }
  // Appeal determinations: every open appeal cycle of the request's clock, whatever the
  // request's own status (an appeal usually follows a closing denial).
  std::map<std::pair<std::string, std::string>, std::string> appeal_ids;  // (request, received)
  // The cycles below come from the request's clock state, so this map leads from a cycle back to
  // its undecided appeal record. If two share a request and received date, the later one in the
  // list wins.
  for (const auto& appeal : appeals) {
    if (!Text(appeal, "determinedAt").empty()) continue;
    appeal_ids[{Text(appeal, "requestId"), Text(appeal, "receivedAt")}] = Text(appeal, "id");
  }
  for (const auto& request : requests) {
    const json state = Document(request, "clockStateJson");
    if (!state.is_object() || !state.contains("appealCycles") || !state["appealCycles"].is_array())
      continue;
    const std::string id = Text(request, "id");
    for (const auto& cycle : state["appealCycles"]) {
      // Comparing json values rather than converting to bool makes a missing or non-boolean field
      // count as not open instead of throwing.
      if (!cycle.is_object() || cycle.value("open", json(false)) != json(true)) continue;
      const json& due_field = cycle.value("determinationDue", json(nullptr));
      const std::string due_text = due_field.is_object() ? Text(due_field, "date") : "";
      const auto due = clock::ParseDate(due_text);
      if (!due) continue;
      long left = 0;
      const std::string urgency = Urgency(calendar, today, *due, approaching_days, &left);
      if (urgency.empty()) continue;
      const std::string received = Text(cycle, "receivedDate");
      const auto found = appeal_ids.find({id, received});
      const std::string appeal_id = found != appeal_ids.end() ? found->second : "";
      // With no matching record the subject is built from the request and received date, such as
      // r1/appeal/2024-03-01, so cycles received on different dates stay distinct.
      DueEvent event{"appeal." + urgency,
                     appeal_id.empty() ? id + "/appeal/" + received : appeal_id,
                     id,
                     "",
                     appeal_id,
                     {{"dueDate", due_text},
                      {"businessDaysLeft", left},
                      {"displayId", display_ids[id]},
                      {"receivedDate", received}}};
      events.push_back(std::move(event));
    }
  }
  for (const auto& order : work_orders) {
    if (kOpenOrder.count(Text(order, "status")) == 0) continue;
    const std::string due_text = Text(order, "internalDue");
    const auto due = clock::ParseDate(due_text);
    if (!due) continue;
    long left = 0;
    const std::string urgency = Urgency(calendar, today, *due, approaching_days, &left);
    if (urgency.empty()) continue;
    const std::string request_id = Text(order, "requestId");
    json payload = {
        {"dueDate", due_text}, {"businessDaysLeft", left}, {"deptId", Text(order, "deptId")}};
    // Using find adds no entry for an unknown request; the payload then has no displayId rather
    // than an empty one.
    if (auto it = display_ids.find(request_id); it != display_ids.end())
      payload["displayId"] = it->second;
    events.push_back(
        {"internal." + urgency, Text(order, "id"), request_id, Text(order, "id"), "", payload});
  }
  return events;
}

}  // namespace tavrimo::schedule
