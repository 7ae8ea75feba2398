/*
 * Walks the tenant's Membership records and returns the first whose userId matches the caller,
 * moved out of the local list.
 */
#include "ops/notifications/member_lookup.h"

#include "ops/admin/admin_support.h"

namespace tavrimo::ops {

Result<nlohmann::json> LoadCallerMembership(OpEnv& env) {
  auto members = ListAllInTenant(env, "Membership");
  if (!members) return members.error();
  for (auto& member : *members) {
    if (member.value("userId", "") == env.caller.user_id) return std::move(member);
  }
  return Error::NotFound("no membership for this account in this workspace");
}

}  // namespace tavrimo::ops
