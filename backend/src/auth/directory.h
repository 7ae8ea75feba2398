#pragma once
// What the user pool needs to know about tenants and memberships, which live in the data
// store. The data service implements this interface; the user pool's tests use a fake.

#include <optional>
#include <string>
#include <vector>

#include "core/result.h"

namespace tavrimo::auth {

struct MembershipInfo {
  std::string membership_id;
  std::string tenant_id;
  std::string user_id;
  std::string email;
  std::vector<std::string> roles;
  std::vector<std::string> dept_scope;
  std::string status;  // "active", "invited", "deactivated", …
};

struct TenantInfo {
  std::string tenant_id;
  std::string name;
  std::string slug;
  bool require_mfa = false;
};

class Directory {
 public:
  virtual ~Directory() = default;
  /// The membership of a user (one tenant per user in this system), or nullopt.
  virtual Result<std::optional<MembershipInfo>> FindMembershipByUserId(
      const std::string& user_id) = 0;
  /// The user's membership in one agency (the one their token names), or nullopt. Never
  /// answers a membership of another agency, whatever other rows carry the same user id.
  virtual Result<std::optional<MembershipInfo>> FindMembershipInTenant(
      const std::string& user_id, const std::string& tenant_id) {
    auto found = FindMembershipByUserId(user_id);
    if (!found || !*found || (*found)->tenant_id == tenant_id) return found;
    return std::optional<MembershipInfo>();
  }
  virtual Result<std::optional<TenantInfo>> FindTenant(const std::string& tenant_id) = 0;
  /// Creates a tenant record; answers its id. Slug must be unique (Conflict otherwise).
  virtual Result<std::string> CreateTenant(const std::string& name, const std::string& slug) = 0;
  /// Changes a tenant's portal slug: the operator's checked rename (the slug is otherwise fixed
  /// once the tenant exists). Unique without case (Conflict), NotFound for an unknown tenant.
  /// The default refuses, for directories that cannot rename.
  virtual Status SetTenantSlug(const std::string& tenant_id, const std::string& slug) {
    (void)tenant_id;
    (void)slug;
    return Error::Internal("this directory cannot rename a portal slug");
  }
  /// Creates the membership record for a user; answers its id.
  virtual Result<std::string> CreateMembership(const MembershipInfo& membership) = 0;
  /// Called when a user completes the first sign-in with a temporary password: an `invited`
  /// membership becomes `active` (other statuses stay as they are). The default does nothing,
  /// for directories that do not track invitations.
  virtual Status ActivateInvitedMembership(const std::string& user_id) {
    (void)user_id;
    return Status::Ok();
  }
};

/// The caller's membership when it belongs to the token's tenant and is not deactivated;
/// Unauthorized otherwise (IO and internal errors pass through). Every service that takes a
/// staff access token checks this on each request, since a token outlives a deactivation.
struct Claims;
Result<MembershipInfo> FindActiveMembership(Directory& directory, const Claims& claims);

}  // namespace tavrimo::auth
