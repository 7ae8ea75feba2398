#pragma once
// Who a request is assigned to (`Request.assignedRao`, a member's user id): the records officer
// who first routes it, or who claims it, or to whom it was handed on. The dashboard's "Mine"
// view is built from it.

#include <nlohmann/json.hpp>

#include "core/result.h"
#include "ops/op_registry.h"

namespace tavrimo::ops {

/// Makes the caller the request's assignee when it has none; called in the routing write's
/// transaction. An assigned request keeps its assignee.
Status AssignToCallerIfUnassigned(OpEnv& env, const nlohmann::json& request);

/// assignRequest(requestId, assigneeUserId): claims a live request (the caller's own id) or
/// hands it on to another active member who may route requests.
void RegisterAssignmentOps(OpRegistry& registry);

}  // namespace tavrimo::ops
