#pragma once
// Taking a request in: one operation call, one store transaction. submitRequest and
// confirmIntakeDraft both come here.

#include <nlohmann/json.hpp>

#include "core/result.h"
#include "ops/shared/op_registry.h"

namespace tavrimo::ops {

/// Creates a new request from intake `fields` (submitRequest's arguments) and everything that
/// belongs with it, all in the caller's open transaction:
/// - the request itself, at status intake with clock version 0 (not appealed unless sent);
/// - its clock, computed here from `arrivalAt` and `clockEventsJson` (default none) with the
///   agency's calendar and zone; a clock value sent that differs refuses the intake;
/// - the requester link: a given `requesterId` must be the agency's; a `requesterId` given as
///   null links no profile; otherwise, when a `requesterEmail` is given, the agency's profile
///   with that e-mail (trimmed, lower-cased) counts one more request and the later
///   last-request instant, or a new profile is created;
/// - one FileNode (no department branch) per entry of `filesJson`, a JSON list of
///   `{name, size, contentType?, contentHash?, channel?}`.
/// Any failure returns an error and the caller's transaction stores none of it. Answers the
/// stored request.
Result<nlohmann::json> RecordIntake(OpEnv& env, const nlohmann::json& fields);

}  // namespace tavrimo::ops
