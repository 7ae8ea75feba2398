#pragma once
// The dates and instants the server accepts into a request's legal record. A clock computed
// from an impossible date (2026-02-31) or an absurd one (9999-12-31, 1900-01-01) would put
// nonsense deadlines on the record, so such values are refused where they come in.
//
// The bounds: nothing before 1970-01-01 (the clock's calendar starts there, and no request
// handled here is older), and nothing later than one day past the server's today (the one
// day allows for the agency's zone being ahead of the server's). A decision cannot be dated
// before its request arrived. An arrival may sit up to three years ahead, because the deadline
// vectors both clocks share run arrivals about two years ahead through the operations; a year
// such as 9999 is refused all the same.

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "clock/calendar_date.h"
#include "core/result.h"
#include "ops/shared/op_registry.h"

namespace tavrimo::ops {

inline constexpr std::string_view kEarliestRecordDate = "1970-01-01";
inline constexpr int kFutureSlackDays = 1;
inline constexpr int kArrivalFutureSlackDays = 3 * 366;

/// The server's today (UTC) as a day number.
clock::DayNumber ServerToday();

/// Ok when `arrival_at` is null (no arrival given) or an instant (ISO 8601 with Z or an
/// offset) whose date is within the bounds; InvalidArgument naming `arrivalAt` otherwise.
Status CheckArrivalInstant(const nlohmann::json& arrival_at);

/// `text` as a real calendar date ("YYYY-MM-DD") within the bounds and not before `earliest`
/// when given; InvalidArgument with `what` (e.g. "The decision date") in the message otherwise.
Result<clock::DayNumber> CheckRecordDate(std::string_view text,
                                         std::optional<clock::DayNumber> earliest,
                                         std::string_view what);

/// The date a request of the caller's agency arrived, in the agency's zone; nullopt when it has
/// no usable arrival.
Result<std::optional<clock::DayNumber>> ArrivalDay(OpEnv& env, const nlohmann::json& request);

}  // namespace tavrimo::ops
