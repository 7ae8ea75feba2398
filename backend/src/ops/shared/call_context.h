#pragma once
// Who is calling, as the operations see it: the tenant and roles come from the verified token
// and the caller's membership, never from arguments.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "access/role_table.h"

namespace tavrimo::ops {

struct CallContext {
  bool api_key = false;   // the public client; no tenant, no user
  std::string tenant_id;  // staff only
  std::string user_id;    // sign-in name (Membership.userId)
  std::vector<std::string> roles;
  std::vector<std::string> dept_scope;
  /// The agency requires two-factor sign-in and this member has not enrolled yet: only the
  /// agency's own record may be read.
  bool mfa_enrollment_only = false;
  /// Where the call came from (http::ClientAddress); the public operations limit by it.
  std::string client_address;

  bool HasRole(std::string_view role) const {
    return std::find(roles.begin(), roles.end(), role) != roles.end();
  }
  bool HasAnyRole(std::initializer_list<std::string_view> wanted) const {
    return std::any_of(wanted.begin(), wanted.end(),
                       [&](std::string_view r) { return HasRole(r); });
  }
  /// Members whose every role is read-only (the table's readOnlyRoles) may not change anything.
  bool ReadOnly() const {
    const auto& table = access::RoleTable::Embedded();
    return std::all_of(roles.begin(), roles.end(),
                       [&](const std::string& r) { return table.IsReadOnly(r); });
  }
  /// The actor text written on audit events.
  std::string Actor() const { return api_key ? "api-key:public" : "user:" + user_id; }
};

}  // namespace tavrimo::ops
