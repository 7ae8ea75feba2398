#pragma once
// The signed-in member's own Membership record, found by the sign-in name of the token inside
// the token's agency.

#include <nlohmann/json.hpp>

#include "core/result.h"
#include "ops/shared/op_registry.h"

namespace tavrimo::ops {

/// NotFound when the caller has no membership in the agency.
Result<nlohmann::json> LoadCallerMembership(OpEnv& env);

}  // namespace tavrimo::ops
