#pragma once
// Desk notices raised by operations of other modules: a new appeal, a work order that moved.

#include <nlohmann/json.hpp>
#include <string>

#include "core/result.h"
#include "ops/shared/op_registry.h"

namespace tavrimo::ops {

/// `appeal.received` for a newly created Appeal record (in the creating transaction).
Status NoteAppealReceived(OpEnv& env, const nlohmann::json& appeal);

/// `workorder.transitioned` for a work order that moved from `from` to `to` (stored forms);
/// the desks raise "Work order routed to you" for `to` = routed.
Status NoteWorkOrderTransitioned(OpEnv& env, const nlohmann::json& work_order,
                                 const std::string& from, const std::string& to);

}  // namespace tavrimo::ops
