#pragma once
// Moving a request's status: who may make which move, and what a move writes. Every operation
// that changes a request's status (moveRequestStatus, and recordClockEvent with a status) goes
// through here, so a move refused in one place is refused in all of them.

#include <nlohmann/json.hpp>
#include <string_view>

#include "core/result.h"
#include "ops/shared/call_context.h"

namespace tavrimo::ops {

/// Ok when `caller` may move a request from `from` to `to`: first the role rule (the desks move
/// a request on to assembling; every other move is for the records officer or the
/// administrator), then the status table. Unauthorized ("Not Authorized to move a request to
/// <to>") or InvalidArgument with the table's reason otherwise.
Status CheckRequestMove(const CallContext& caller, std::string_view from, std::string_view to);

/// The fields a move to `to` writes: the status, and `closedAt` (now) when the move closes it.
nlohmann::json RequestMoveChanges(std::string_view to);

}  // namespace tavrimo::ops
