#pragma once
// A request's clock as the server computes it: the agency's calendar and zone read from its
// tenant record, the arrival read in that zone, and the statutory clock run over the events.
// This is the one way the server turns a request into deadlines; the operations that write a
// clock and the demo seed both go through it.

#include <nlohmann/json.hpp>
#include <string>

#include "clock/business_calendar.h"
#include "core/result.h"

namespace tavrimo::clock {

/// The agency's IANA zone: its stored `timezone` (trimmed) when the zone database knows it,
/// else America/New_York, as the interface does.
std::string TenantTimeZone(const nlohmann::json& tenant);

/// The four date fields a request carries as copies of its clock state, in this order.
inline constexpr const char* kClockDateFields[] = {"deemedReceiptDate", "initialResponseDue",
                                                   "substantiveResponseDue", "appealWindowEnds"};

struct RequestClock {
  nlohmann::json state;  // the `clockStateJson` document
  nlohmann::json dates;  // each of kClockDateFields → date text, or null when the state has none
};

/// An agency's clock settings read once from its tenant record: its working calendar and zone.
/// Many requests' clocks computed with one of these (a calendar change runs over every open
/// request) share its memo of holiday years. Not thread-safe, like the calendar it holds.
struct AgencyClock {
  BusinessCalendar calendar;
  std::string zone;

  static AgencyClock FromTenant(const nlohmann::json& tenant);
};

/// The same as below with the agency's settings already read.
Result<RequestClock> ComputeRequestClock(AgencyClock& agency, const nlohmann::json& arrival_at,
                                         const nlohmann::json& events);

/// Computes the clock of a request of `tenant` (its stored record, or null for the defaults)
/// from the request's `arrival_at` (instant text, or null when it has none) and `events` (the
/// clock-event list). InvalidArgument when the arrival is not a usable instant or the events
/// are not a list.
Result<RequestClock> ComputeRequestClock(const nlohmann::json& tenant,
                                         const nlohmann::json& arrival_at,
                                         const nlohmann::json& events);

}  // namespace tavrimo::clock
