#pragma once
// The scope half of a permission rule, checked with the store at hand: a department-scoped
// operation may touch only work orders of the caller's departments, an own-record operation
// only the caller's own membership.

#include <nlohmann/json.hpp>
#include <string_view>

#include "core/result.h"
#include "ops/shared/op_registry.h"
#include "ops/shared/permissions.h"

namespace tavrimo::ops {

/// Ok when `args` stay inside the rule's scope for the caller. The tenant scope needs no check
/// here (every store access is per tenant). An absent scope argument is in scope.
Status CheckScope(OpEnv& env, const PermissionRule& rule, std::string_view field,
                  const nlohmann::json& args);

}  // namespace tavrimo::ops
