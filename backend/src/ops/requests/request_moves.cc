/*
 * Checks a request's move by role first and then by the status table, and builds the fields for
 * the caller to store; nothing is written here.
 */
#include "ops/requests/request_moves.h"

#include <string>

#include "ops/requests/status_machine.h"
#include "ops/shared/roles.h"
#include "store/ids.h"

namespace tavrimo::ops {

Status CheckRequestMove(const CallContext& caller, std::string_view from, std::string_view to) {
  const bool allowed =
      to == "assembling" ? roles::MayAdvanceToAssembling(caller) : roles::MayRoute(caller);
  if (!allowed)
    return Error::Unauthorized("Not Authorized to move a request to " + std::string(to));
  return CheckTransition(MachineKind::kRequest, from, to);
}

nlohmann::json RequestMoveChanges(std::string_view to) {
  nlohmann::json changes = {{"status", std::string(to)}};
  // Moving to a status that is not terminal leaves closedAt out of the changes, rather than
  // clearing it.
  if (IsTerminalStatus(MachineKind::kRequest, to)) changes["closedAt"] = store::NowIso();
  return changes;
}

}  // namespace tavrimo::ops
