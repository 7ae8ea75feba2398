#pragma once
// The personal deadline calendar: which statutory dates a member's feed lists, and the
// iCalendar document (RFC 5545) written from them. Each date is an all-day event whose id stays
// the same while the date moves, so subscribed calendars update it instead of adding another.
// An event names only the request number and what is due: never the requester.

#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tavrimo::ops {

struct FeedDeadline {
  std::string uid;      // stable: request id and which date
  std::string date;     // YYYY-MM-DD
  std::string summary;  // "REQ-2026-0001 — final response due"
};

/// The member's statutory dates among the agency's records: first reply and final response of
/// open requests assigned to the member or routed to one of the member's departments, and the
/// determination dates of open appeals on those requests (for an appeals officer, of every
/// request). Sorted by date, then id.
std::vector<FeedDeadline> MemberDeadlines(const nlohmann::json& membership,
                                          const std::vector<nlohmann::json>& requests,
                                          const std::vector<nlohmann::json>& work_orders);

/// The iCalendar text of `deadlines`, stamped `now`.
std::string WriteCalendarFeed(const std::vector<FeedDeadline>& deadlines, const std::string& name,
                              std::time_t now);

}  // namespace tavrimo::ops
