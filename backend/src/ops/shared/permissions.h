#pragma once
// The permission table (backend/schema/permissions.json, compiled in): for every custom
// operation, model action and subscription, the roles that may call it and the scope rule. The
// data service applies it to every root field before dispatch, so an operation added to the
// schema and the table is enforced without code of its own.

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "access/role_table.h"
#include "core/result.h"
#include "graphql/schema.h"
#include "ops/shared/call_context.h"

namespace tavrimo::ops {

enum class Scope {
  kTenant,  // the caller's agency (every record access is already tenant-scoped)
  kDept,    // plus: the work order named by `scope_arg` is in the caller's department scope
  kOwn,     // plus: the membership named by `scope_arg` is the caller's own
};

struct PermissionRule {
  std::vector<std::string> roles;  // staff holding any of these may call
  bool public_client = false;      // the API-key client may call too
  Scope scope = Scope::kTenant;
  std::string scope_arg;
};

class PermissionTable {
 public:
  /// Parses the table's JSON text; InvalidArgument naming the first unusable entry.
  static Result<PermissionTable> Parse(std::string_view text);

  /// The compiled-in table (parsed once; a broken table aborts: that is a build defect).
  static const PermissionTable& Embedded();

  /// The rule of a root field; nullptr when the table has none (the call is then refused).
  /// Model actions are "list" (lists and index lists), "get", "create", "update", "delete".
  const PermissionRule* ForRoot(graphql::OperationKind operation, std::string_view field,
                                const graphql::RootFieldInfo& info) const;
  const PermissionRule* ForOperation(std::string_view name) const;
  const PermissionRule* ForModel(std::string_view model, std::string_view action) const;

  /// Whether the caller holds a role of the named role set (false for an unknown set).
  bool InSet(const CallContext& caller, std::string_view set) const;
  const std::vector<std::string>* RoleSet(std::string_view set) const;

  /// Problems between the table and `schema`: a root field with no rule, or a rule naming an
  /// operation, subscription or model the schema lacks. Empty when they agree.
  std::vector<std::string> Mismatches(const graphql::Schema& schema) const;

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> sets_;
  std::map<std::string, PermissionRule, std::less<>> operations_;
  std::map<std::string, PermissionRule, std::less<>> subscriptions_;
  std::map<std::string, PermissionRule, std::less<>> model_actions_;  // "Model.action"
};

/// The model action a root field kind stands for ("get", "list", …); empty for custom fields.
std::string_view ModelAction(graphql::RootFieldKind kind);

/// Ok when the caller may call a field under `rule`: the public client only public fields,
/// staff only with a role of the rule. Unauthorized "Not Authorized to access <field> on type
/// <root>" otherwise.
/// The refusal the data API gives for a field or operation `field` of type `type`:
/// Unauthorized "Not Authorized to access <field> on type <type>".
Error NotAuthorizedToAccess(std::string_view field, std::string_view type);

Status CheckRole(const PermissionRule& rule, const CallContext& caller, std::string_view field,
                 std::string_view root);

/// The compiled-in permission table text.
using access::EmbeddedPermissionsText;

}  // namespace tavrimo::ops
