#pragma once
// Which roles may do what on the server. The interface hides what a member may not do; these
// checks are the ones that count.

#include <string_view>

#include "ops/call_context.h"

namespace tavrimo::ops::roles {

/// Taking requests in and keeping requester profiles: records officer, intake clerk, administrator.
inline bool MayIntake(const CallContext& caller) { return caller.HasAnyRole({"rao", "intake-clerk", "tenant-admin"}); }

/// Routing a request to departments: records officer, administrator.
inline bool MayRoute(const CallContext& caller) { return caller.HasAnyRole({"rao", "tenant-admin"}); }

/// Placing or lifting a legal hold on a request. The supervisor is otherwise read-only but may
/// hold files back from deletion.
inline bool MayChangeLegalHold(const CallContext& caller) {
  return caller.HasAnyRole({"rao", "tenant-admin", "supervisor"});
}

/// Advancing a request whose departments have all returned to assembling.
inline bool MayAdvanceToAssembling(const CallContext& caller) { return caller.HasAnyRole({"rao", "intake-clerk"}); }

/// Recording legal actions, appeals, fees and letters: anyone with a role that is not read-only.
inline bool MayRecordLegalActions(const CallContext& caller) { return !caller.ReadOnly(); }

}  // namespace tavrimo::ops::roles
