/*
 * Turns agency records into a member's deadline calendar in two steps. MemberDeadlines picks the
 * dates out of loosely typed JSON and returns them sorted; WriteCalendarFeed turns that list into
 * iCalendar text with libical. The small readers answer empty or null for missing or wrongly typed
 * fields, so a malformed date is left out instead of failing the whole feed.
 */
#include "ops/notifications/calendar_feed_document.h"

#include <libical/ical.h>

#include <algorithm>
#include <memory>
#include <set>

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

// Freeing a libical component also frees the properties and components added to it, so only the
// outermost one needs this owner.
struct FeedComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using FeedComponent = std::unique_ptr<icalcomponent, FeedComponentFree>;

std::string FeedText(const json& record, const char* field) {
  auto it = record.find(field);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::set<std::string> FeedTextSet(const json& record, const char* field) {
  std::set<std::string> out;
  auto it = record.find(field);
  if (it == record.end() || !it->is_array()) return out;
  for (const auto& v : *it) {
    if (v.is_string() && !v.get<std::string>().empty()) out.insert(v.get<std::string>());
  }
  return out;
}

// Accepts the clock state as JSON text or as an already parsed value. Parsing runs without
// exceptions, so unreadable text becomes null.
json FeedClockState(const json& request) {
  auto it = request.find("clockStateJson");
  if (it == request.end() || it->is_null()) return nullptr;
  if (!it->is_string()) return *it;
  json parsed = json::parse(it->get<std::string>(), nullptr, false);
  return parsed.is_discarded() ? json(nullptr) : parsed;
}

// Checks the shape only, not whether the day exists. FeedAllDay relies on it: std::stoi would
// throw on text without digits.
bool IsFeedDate(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

// Expects text that passed IsFeedDate; "2026-03-05" gives year 2026, month 3, day 5. is_date makes
// libical write a date without a time.
icaltimetype FeedAllDay(const std::string& date) {
  icaltimetype day = icaltime_null_date();
  day.year = std::stoi(date.substr(0, 4));
  day.month = std::stoi(date.substr(5, 2));
  day.day = std::stoi(date.substr(8, 2));
  day.is_date = 1;
  return day;
}

}  // namespace

std::vector<FeedDeadline> MemberDeadlines(const json& membership, const std::vector<json>& requests,
                                          const std::vector<json>& work_orders) {
  static const std::set<std::string> kOpenRequest = {"intake", "routed", "assembling", "responded"};
  const std::string user = FeedText(membership, "userId");
  const std::set<std::string> roles = FeedTextSet(membership, "roles");
  const std::set<std::string> scope = FeedTextSet(membership, "deptScope");
  const bool appeals_officer = roles.count("appeals-officer") > 0;

  // Requests with work for one of the member's departments (only members with a department
  // scope: an empty scope means every department, which is no one's own list).
  std::set<std::string> routed_to_member;
  if (!scope.empty()) {
    for (const auto& order : work_orders) {
      if (scope.count(FeedText(order, "deptId")) > 0)
        routed_to_member.insert(FeedText(order, "requestId"));
    }
  }

  std::vector<FeedDeadline> out;
  for (const auto& request : requests) {
    const std::string id = FeedText(request, "id");
    // Without the empty test, a membership lacking a userId would match every request that has no
    // assignedRao, as both read as empty text.
    const bool mine = (!user.empty() && FeedText(request, "assignedRao") == user) ||
                      routed_to_member.count(id) > 0;
    // An appeals officer goes on with requests that are not their own, but mine still guards the
    // reply dates below.
    if (!mine && !appeals_officer) continue;
    const std::string number =
        FeedText(request, "displayId").empty() ? "Request " + id : FeedText(request, "displayId");
    const json state = FeedClockState(request);
    // Only a clockState that is present and not "running" counts as stopped; with a missing or
    // unreadable state the dates are still listed.
    const bool stopped =
        state.is_object() && state.contains("clockState") && state["clockState"] != "running";
    if (mine && kOpenRequest.count(FeedText(request, "status")) > 0 && !stopped) {
      const std::string first = FeedText(request, "initialResponseDue");
      if (IsFeedDate(first))
        out.push_back({id + "-first-reply", first, number + " — first reply due"});
      const std::string final_due = FeedText(request, "substantiveResponseDue");
      if (IsFeedDate(final_due))
        out.push_back({id + "-final-response", final_due, number + " — final response due"});
    }
    // Reached for closed and stopped requests too, because appeal dates depend only on the cycle
    // being open.
    if (!state.is_object() || !state.contains("appealCycles") || !state["appealCycles"].is_array())
      continue;
    for (const auto& cycle : state["appealCycles"]) {
      if (!cycle.is_object() || cycle.value("open", json(false)) != json(true)) continue;
      const json due = cycle.value("determinationDue", json(nullptr));
      const std::string date = due.is_object() ? FeedText(due, "date") : "";
      const std::string received = FeedText(cycle, "receivedDate");
      if (!IsFeedDate(date)) continue;
      // The uid is built from the received date, not the due date, so it survives a moved
      // deadline: request "r1" received on 2026-01-05 keeps "r1-appeal-2026-01-05".
      out.push_back({id + "-appeal-" + received, date, number + " — appeal determination due"});
    }
  }
  // Dates written as YYYY-MM-DD sort correctly as plain text; the uid settles ties so the order is
  // repeatable.
  std::sort(out.begin(), out.end(), [](const FeedDeadline& a, const FeedDeadline& b) {
    return a.date != b.date ? a.date < b.date : a.uid < b.uid;
  });
  return out;
}

std::string WriteCalendarFeed(const std::vector<FeedDeadline>& deadlines, const std::string& name,
                              std::time_t now) {
  FeedComponent calendar(icalcomponent_new_vcalendar());
  icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Tavrimo//Deadlines//EN"));
  icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
  icalcomponent_add_property(calendar.get(), icalproperty_new_method(ICAL_METHOD_PUBLISH));
  icalproperty* title = icalproperty_new_x(name.c_str());
  icalproperty_set_x_name(title, "X-WR-CALNAME");
  icalcomponent_add_property(calendar.get(), title);

  // One UTC stamp is shared by all events of this document.
  const icaltimetype stamp = icaltime_from_timet_with_zone(now, 0, icaltimezone_get_utc_timezone());
  for (const auto& deadline : deadlines) {
    icalcomponent* event = icalcomponent_new_vevent();
    const std::string uid = deadline.uid + "@tavrimo";
    icalcomponent_add_property(event, icalproperty_new_uid(uid.c_str()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
    const icaltimetype start = FeedAllDay(deadline.date);
    icaltimetype end = start;
    // The end date of an all-day event is exclusive in iCalendar, so it is the next day; libical
    // carries over months and years, and 2026-12-31 ends on 2027-01-01.
    icaltime_adjust(&end, 1, 0, 0, 0);
    icalcomponent_add_property(event, icalproperty_new_dtstart(start));
    icalcomponent_add_property(event, icalproperty_new_dtend(end));
    icalcomponent_add_property(event, icalproperty_new_summary(deadline.summary.c_str()));
    // Transparent events do not mark the member as busy.
    icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    // The calendar owns the event from here on, so it is not freed separately.
    icalcomponent_add_component(calendar.get(), event);
  }
  // The _r variant returns a buffer the caller must free, so the text is copied into out first.
  char* text = icalcomponent_as_ical_string_r(calendar.get());
  std::string out = text != nullptr ? text : "";
  icalmemory_free_buffer(text);
  return out;
}

}  // namespace tavrimo::ops
