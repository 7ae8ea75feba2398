#include "auth/directory.h"

#include "auth/identity.h"

namespace tavrimo::auth {

Result<MembershipInfo> FindActiveMembership(Directory& directory, const Claims& claims) {
  auto membership = directory.FindMembershipByUserId(claims.sub);
  if (membership && !*membership && !claims.username.empty()) {
    membership = directory.FindMembershipByUserId(claims.username);
  }
  if (!membership) return membership.error();
  if (!*membership || (*membership)->tenant_id != claims.tenant_id || claims.tenant_id.empty()) {
    return Error::Unauthorized("You are not a member of this agency.");
  }
  if ((*membership)->status == "deactivated")
    return Error::Unauthorized("Your membership is deactivated.");
  return std::move(**membership);
}

}  // namespace tavrimo::auth
