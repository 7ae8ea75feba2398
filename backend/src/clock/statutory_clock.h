#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "clock/business_calendar.h"
#include "clock/statute_pack.h"

namespace tavrimo::clock {

/// When a request arrived: the date and minutes after midnight in the agency's zone.
struct Arrival {
  DayNumber date = 0;
  int minutes = 0;
};

/// When the request counts as received: the arrival itself during business hours on a business
/// day, that day's opening before hours, otherwise the next business day's opening.
struct DeemedReceipt {
  DayNumber date = 0;
  int minutes = 0;
  bool shifted = false;
};
DeemedReceipt DeemedReceiptOf(BusinessCalendar& calendar, const Arrival& arrival);

/// The request's clock state — the stored `clockStateJson` document — computed from its arrival
/// and its clock events (`clockEventsJson`, a list). Field names and rule ids are a storage
/// format shared with the interface's clock and must not change; the shared vectors in
/// testdata/clock keep the two in step.
nlohmann::json ComputeClock(BusinessCalendar& calendar, const std::optional<Arrival>& arrival,
                            const nlohmann::json& events,
                            const DeadlineDurations& durations = BuiltInStatutePack().durations);

}  // namespace tavrimo::clock
