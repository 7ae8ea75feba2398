#pragma once
// The roles of the permission table (backend/schema/permissions.json, compiled in), for every
// module that asks about roles: the roles there are, which of them only read, and the named role
// sets. The rules per operation and model action are the operations' (ops/shared/permissions.h);
// this lower half lets the user pool check role names without knowing about operations.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace tavrimo::access {

class RoleTable {
 public:
  /// Reads `roles`, `readOnlyRoles` and `roleSets` of the table's JSON text; InvalidArgument
  /// naming the first unusable entry (a read-only role or a set member that is not a role).
  static Result<RoleTable> Parse(std::string_view text);

  /// The compiled-in table (parsed once; a broken table aborts: that is a build defect).
  static const RoleTable& Embedded();

  /// Every role a member may hold, in the table's order.
  const std::vector<std::string>& Roles() const { return roles_; }
  bool IsRole(std::string_view role) const;
  /// Read-only roles may look at everything their agency keeps but change nothing.
  bool IsReadOnly(std::string_view role) const;
  /// The roles of a named set; nullptr for an unknown set.
  const std::vector<std::string>* Set(std::string_view name) const;
  /// Whether `role` belongs to the set (false for an unknown set).
  bool InSet(std::string_view set, std::string_view role) const;

 private:
  std::vector<std::string> roles_;
  std::vector<std::string> read_only_;
  std::map<std::string, std::vector<std::string>, std::less<>> sets_;
};

/// The compiled-in permission table text.
std::string_view EmbeddedPermissionsText();

}  // namespace tavrimo::access
