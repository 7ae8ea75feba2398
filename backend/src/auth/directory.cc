#include "auth/directory.h"

#include "auth/identity.h"

namespace tavrimo::auth {

Result<MembershipInfo> FindActiveMembership(Directory& directory, const Claims& claims) {
  if (claims.tenant_id.empty()) return Error::Unauthorized("You are not a member of this agency.");
  // Only the agency the token names: rows of other agencies never decide who the caller is.
  auto membership = directory.FindMembershipInTenant(claims.sub, claims.tenant_id);
  if (membership && !*membership && !claims.username.empty()) {
    membership = directory.FindMembershipInTenant(claims.username, claims.tenant_id);
  }
  if (!membership) return membership.error();
  if (!*membership || (*membership)->tenant_id != claims.tenant_id) {
    return Error::Unauthorized("You are not a member of this agency.");
  }
  if ((*membership)->status == "deactivated")
    return Error::Unauthorized("Your membership is deactivated.");
  return std::move(**membership);
}

}  // namespace tavrimo::auth
