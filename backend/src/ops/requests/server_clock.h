#pragma once
// The server owns the legal record: every operation that writes a request's clock computes it
// itself, from the stored arrival and the event list, in the same transaction as the write. A
// client may still send the clock it computed (the interface does, to show it before saving);
// any value that differs from the server's refuses the whole write.

#include <nlohmann/json.hpp>

#include "clock/request_clock.h"
#include "core/result.h"
#include "ops/shared/op_registry.h"

namespace tavrimo::ops {

/// The clock of a request of the caller's agency, with that agency's calendar and zone.
/// InvalidArgument when the arrival or the events are unusable.
Result<clock::RequestClock> ServerClock(OpEnv& env, const nlohmann::json& arrival_at,
                                        const nlohmann::json& events);

/// Ok when every clock value present in `args` equals the server's: `clockStateJson` (compared
/// as parsed JSON; null counts as not sent) and each of the four date fields (a null date claims
/// the state has none). InvalidArgument naming the first difference otherwise.
Status CheckClientClock(const nlohmann::json& args, const clock::RequestClock& server);

/// Sets the server's clock state (JSON text) and its four dates on `record`.
void PutServerClock(nlohmann::json& record, const clock::RequestClock& server);

}  // namespace tavrimo::ops
