#pragma once
// Role questions that operations still ask themselves (an argument decides the answer, as for
// moving a request to one status or another). Every answer comes from the permission table's
// role sets, so roles are named in one place.

#include "ops/shared/call_context.h"
#include "ops/shared/permissions.h"

namespace tavrimo::ops::roles {

inline bool InSet(const CallContext& caller, std::string_view set) {
  return PermissionTable::Embedded().InSet(caller, set);
}

/// Taking requests in and keeping requester profiles.
inline bool MayIntake(const CallContext& caller) { return InSet(caller, "intake"); }

/// Routing a request to departments.
inline bool MayRoute(const CallContext& caller) { return InSet(caller, "officers"); }

/// Placing or lifting a legal hold. The supervisor is otherwise read-only but may hold files
/// back from deletion.
inline bool MayChangeLegalHold(const CallContext& caller) { return InSet(caller, "hold"); }

/// Advancing a request whose departments have all returned to assembling.
inline bool MayAdvanceToAssembling(const CallContext& caller) {
  return InSet(caller, "assembling");
}

/// Recording legal actions, appeals, fees and letters: anyone with a role that is not read-only.
inline bool MayRecordLegalActions(const CallContext& caller) { return InSet(caller, "actors"); }

}  // namespace tavrimo::ops::roles
