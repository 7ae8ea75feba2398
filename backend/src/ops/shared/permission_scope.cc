/*
 * Checks the record an operation names against the caller's departments or own membership. The
 * target is loaded through LoadInTenant first, so an id from another tenant ends as NotFound
 * before any scope comparison. Roles are not looked at here; CheckRole covers them.
 */
#include "ops/shared/permission_scope.h"

#include <algorithm>

#include "ops/shared/op_helpers.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

Error OutOfScope(std::string_view field, const std::string& why) {
  return Error::Unauthorized("Not Authorized to access " + std::string(field) +
                             " on type Mutation: " + why);
}

}  // namespace

Status CheckScope(OpEnv& env, const PermissionRule& rule, std::string_view field,
                  const json& args) {
  if (rule.scope == Scope::kTenant) return Status::Ok();
  auto it = args.find(rule.scope_arg);
  if (it == args.end() || it->is_null()) return Status::Ok();
  if (!it->is_string()) return Error::InvalidArgument(rule.scope_arg + " must be an id");
  const std::string id = it->get<std::string>();
  if (rule.scope == Scope::kDept) {
    const auto& scope = env.caller.dept_scope;
    if (scope.empty()) return Status::Ok();  // no department scope: every department
    auto order = LoadInTenant(env, "WorkOrder", id);
    if (!order) return order.error();
    // A work order without a department reads as null here, so it is outside the scope of a caller
    // limited to certain departments.
    const json dept = (*order)["deptId"];
    if (dept.is_string() &&
        std::find(scope.begin(), scope.end(), dept.get<std::string>()) != scope.end()) {
      return Status::Ok();
    }
    return OutOfScope(field, "the work order belongs to a department outside your scope");
  }
  // Tenant and department scopes have returned by now, which leaves the own-record scope, whose
  // argument is a Membership id rather than a user id.
  auto membership = LoadInTenant(env, "Membership", id);
  if (!membership) return membership.error();
  if ((*membership)["userId"] == json(env.caller.user_id)) return Status::Ok();
  return OutOfScope(field, "only your own membership");
}

}  // namespace tavrimo::ops
