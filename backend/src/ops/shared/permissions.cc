/*
 * Parses the permission table, finds the rule for a schema field and decides whether a caller's
 * roles satisfy it. Parse resolves role set names into plain role lists, so the rules it stores
 * need no further lookup when a call is checked. ForRoot picks the rule for a root field and
 * CheckRole applies it, while Mismatches compares the whole table with the schema in both
 * directions. Lookups answer null when there is no rule, and callers must handle that before using
 * the result.
 */
#include "ops/shared/permissions.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <set>

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;
using graphql::OperationKind;
using graphql::RootFieldKind;

// Parse accepts no other action names, Mismatches wants a rule for each of these on every model,
// and ModelAction must return the same spellings or its lookups would find nothing.
constexpr std::string_view kModelActions[] = {"list", "get", "create", "update", "delete"};

/// The roles an entry names: a role set's name, or a list of roles.
Result<std::vector<std::string>> RolesOf(
    const json& allow, const std::map<std::string, std::vector<std::string>, std::less<>>& sets,
    const std::string& where) {
  if (allow.is_string()) {
    auto it = sets.find(allow.get<std::string>());
    if (it == sets.end())
      return Error::InvalidArgument(where + ": unknown role set " + allow.get<std::string>());
    return it->second;
  }
  // An empty list is accepted and gives a rule that no staff role satisfies.
  if (allow.is_array()) {
    std::vector<std::string> roles;
    for (const auto& role : allow) {
      if (!role.is_string()) return Error::InvalidArgument(where + ": roles must be text");
      roles.push_back(role.get<std::string>());
    }
    return roles;
  }
  return Error::InvalidArgument(where + ": allow must name a role set or list roles");
}

// Reads one table entry, either the short form (a role set name or role list) or an object with
// `allow` and optional `public`, `scope` and `scopeArg`.
Result<PermissionRule> RuleOf(
    const json& entry, const std::map<std::string, std::vector<std::string>, std::less<>>& sets,
    const std::string& where) {
  PermissionRule rule;
  // An object without `allow` yields null, which RolesOf rejects, so a rule cannot leave out its
  // roles unnoticed.
  const json& allow = entry.is_object() ? entry.value("allow", json(nullptr)) : entry;
  auto roles = RolesOf(allow, sets, where);
  if (!roles) return roles.error();
  rule.roles = std::move(roles).value();
  if (!entry.is_object()) return rule;
  rule.public_client = entry.value("public", false);
  const std::string scope = entry.value("scope", "tenant");
  if (scope == "dept") {
    rule.scope = Scope::kDept;
  } else if (scope == "own") {
    rule.scope = Scope::kOwn;
  } else if (scope != "tenant") {
    return Error::InvalidArgument(where + ": unknown scope " + scope);
  }
  rule.scope_arg = entry.value("scopeArg", "");
  // CheckScope finds the target record through this argument name, so a narrower scope without one
  // could not be checked.
  if (rule.scope != Scope::kTenant && rule.scope_arg.empty()) {
    return Error::InvalidArgument(where + ": scope " + scope + " needs scopeArg");
  }
  return rule;
}

std::string RootName(OperationKind operation) {
  switch (operation) {
    case OperationKind::kQuery:
      return "Query";
    case OperationKind::kMutation:
      return "Mutation";
    case OperationKind::kSubscription:
      return "Subscription";
  }
  return "Query";
}

}  // namespace

// Plain and index lists share the "list" rule. Custom and subscription fields have no model action
// and give an empty string, which matches no stored key because Parse admits only the known
// actions.
std::string_view ModelAction(RootFieldKind kind) {
  switch (kind) {
    case RootFieldKind::kGet:
      return "get";
    case RootFieldKind::kList:
    case RootFieldKind::kIndexList:
      return "list";
    case RootFieldKind::kCreate:
      return "create";
    case RootFieldKind::kUpdate:
      return "update";
    case RootFieldKind::kDelete:
      return "delete";
    case RootFieldKind::kCustom:
    case RootFieldKind::kSubscribe:
      break;
  }
  return "";
}

// Builds the table in one pass and stops at the first error. Role sets must be read before the
// rules, because RuleOf resolves set names against `table.sets_`.
Result<PermissionTable> PermissionTable::Parse(std::string_view text) {
  // With exceptions off, malformed text gives a discarded value, which is not an object and so
  // fails the next check.
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return Error::InvalidArgument("permission table is not a JSON object");
  PermissionTable table;
  const json sets = doc.value("roleSets", json::object());
  if (!sets.is_object()) return Error::InvalidArgument("roleSets must be an object");
  for (const auto& [name, roles] : sets.items()) {
    // The empty map means a role set must list its roles: one that names another set fails as
    // unknown, so sets cannot nest or form cycles.
    auto listed = RolesOf(roles, {}, "roleSets." + name);
    if (!listed) return listed.error();
    table.sets_[name] = std::move(listed).value();
  }
  // Shared by the two sections that map a field name straight to a rule. A missing section counts
  // as empty.
  const auto read_rules = [&](const char* section, auto& into) -> Status {
    const json entries = doc.value(section, json::object());
    if (!entries.is_object())
      return Error::InvalidArgument(std::string(section) + " must be an object");
    for (const auto& [name, entry] : entries.items()) {
      auto rule = RuleOf(entry, table.sets_, std::string(section) + "." + name);
      if (!rule) return rule.error();
      into[name] = std::move(rule).value();
    }
    return Status::Ok();
  };
  if (auto s = read_rules("operations", table.operations_); !s) return s.error();
  if (auto s = read_rules("subscriptions", table.subscriptions_); !s) return s.error();
  const json models = doc.value("models", json::object());
  if (!models.is_object()) return Error::InvalidArgument("models must be an object");
  for (const auto& [model, actions] : models.items()) {
    if (!actions.is_object())
      return Error::InvalidArgument("models." + model + " must be an object");
    for (const auto& [action, entry] : actions.items()) {
      const std::string where = "models." + model + "." + action;
      // Without this check a misspelled action would be stored under a key that no lookup asks
      // for.
      bool known = false;
      for (auto a : kModelActions) known = known || a == action;
      if (!known) return Error::InvalidArgument(where + ": unknown model action");
      auto rule = RuleOf(entry, table.sets_, where);
      if (!rule) return rule.error();
      // Model and action are joined into one key, such as "WorkOrder.list", which ForModel
      // rebuilds when it looks a rule up.
      table.model_actions_[model + "." + action] = std::move(rule).value();
    }
  }
  return table;
}

// Parses the built-in table on first use, once even when several threads arrive together. An
// invalid table ends the process, since no permission could be decided without it.
const PermissionTable& PermissionTable::Embedded() {
  static std::once_flag once;
  static PermissionTable table;
  std::call_once(once, [] {
    auto parsed = Parse(EmbeddedPermissionsText());
    if (!parsed) {
      std::cerr << "tavrimo_backend: embedded permission table is invalid: "
                << parsed.error().message << "\n";
      std::abort();
    }
    table = std::move(parsed).value();
  });
  return table;
}

// The pointer refers into the table and is valid only as long as the table is.
const PermissionRule* PermissionTable::ForOperation(std::string_view name) const {
  auto it = operations_.find(name);
  return it == operations_.end() ? nullptr : &it->second;
}

const PermissionRule* PermissionTable::ForModel(std::string_view model,
                                                std::string_view action) const {
  auto it = model_actions_.find(std::string(model) + "." + std::string(action));
  return it == model_actions_.end() ? nullptr : &it->second;
}

// Subscriptions are tried first, then custom operations by field name, and what remains is looked
// up by model and action.
const PermissionRule* PermissionTable::ForRoot(OperationKind operation, std::string_view field,
                                               const graphql::RootFieldInfo& info) const {
  if (info.kind == RootFieldKind::kSubscribe || operation == OperationKind::kSubscription) {
    auto it = subscriptions_.find(field);
    return it == subscriptions_.end() ? nullptr : &it->second;
  }
  // The null check also protects the `info.model` dereference below.
  if (info.kind == RootFieldKind::kCustom || info.model == nullptr) return ForOperation(field);
  return ForModel(info.model->name, ModelAction(info.kind));
}

const std::vector<std::string>* PermissionTable::RoleSet(std::string_view set) const {
  auto it = sets_.find(set);
  return it == sets_.end() ? nullptr : &it->second;
}

// An unknown set name answers false, the same as a caller with none of its roles.
bool PermissionTable::InSet(const CallContext& caller, std::string_view set) const {
  const auto* roles = RoleSet(set);
  if (roles == nullptr) return false;
  for (const auto& role : *roles) {
    if (caller.HasRole(role)) return true;
  }
  return false;
}

// Walks the schema's root fields looking for missing or disagreeing rules, then walks the table
// for names the schema lacks. It gathers every problem instead of stopping at the first, and an
// empty list means the two agree.
std::vector<std::string> PermissionTable::Mismatches(const graphql::Schema& schema) const {
  std::vector<std::string> problems;
  std::set<std::string> custom_seen;
  std::set<std::string> subscriptions_seen;
  for (OperationKind operation :
       {OperationKind::kQuery, OperationKind::kMutation, OperationKind::kSubscription}) {
    const auto* root = schema.RootType(operation);
    if (root == nullptr) continue;
    for (const auto& field : root->fields) {
      const auto* info = schema.FindRootField(operation, field.name);
      if (info == nullptr) continue;
      const auto* rule = ForRoot(operation, field.name, *info);
      if (rule == nullptr) {
        problems.push_back(RootName(operation) + "." + field.name + " has no permission rule");
      } else if (rule->public_client != (field.FindDirective("aws_api_key") != nullptr)) {
        problems.push_back(RootName(operation) + "." + field.name +
                           (rule->public_client
                                ? " is public in the table but not @aws_api_key in the schema"
                                : " is @aws_api_key in the schema but not public in the table"));
      }
      if (operation == OperationKind::kSubscription) {
        subscriptions_seen.insert(field.name);
      } else if (info->kind == RootFieldKind::kCustom) {
        custom_seen.insert(field.name);
      }
    }
  }
  for (const auto& [name, _] : operations_) {
    if (custom_seen.count(name) == 0)
      problems.push_back("operation " + name + " is not in the schema");
  }
  for (const auto& [name, _] : subscriptions_) {
    if (subscriptions_seen.count(name) == 0)
      problems.push_back("subscription " + name + " is not in the schema");
  }
  // Every model needs all five rules, even for an action that has no root field.
  for (const auto& model : schema.models()) {
    for (auto action : kModelActions) {
      if (ForModel(model.name, action) == nullptr) {
        problems.push_back("model " + model.name + " has no rule for " + std::string(action));
      }
    }
  }
  std::set<std::string> models_named;
  // Cuts each key at its first dot, "WorkOrder.list" to "WorkOrder"; the set then reports an
  // unknown model once, however many actions it lists.
  for (const auto& [key, _] : model_actions_) models_named.insert(key.substr(0, key.find('.')));
  for (const auto& model : models_named) {
    if (schema.FindModel(model) == nullptr)
      problems.push_back("model " + model + " is not in the schema");
  }
  return problems;
}

// An API key caller is judged by the public flag alone and a signed-in caller by roles alone, so a
// public rule does not admit staff who lack a listed role.
Status CheckRole(const PermissionRule& rule, const CallContext& caller, std::string_view field,
                 std::string_view root) {
  const bool allowed =
      caller.api_key ? rule.public_client
                     : std::any_of(rule.roles.begin(), rule.roles.end(),
                                   [&](const std::string& role) { return caller.HasRole(role); });
  if (allowed) return Status::Ok();
  return NotAuthorizedToAccess(field, root);
}

// Names the field and its root type, for example "Not Authorized to access routeRequest on type
// Mutation".
Error NotAuthorizedToAccess(std::string_view field, std::string_view type) {
  return Error::Unauthorized("Not Authorized to access " + std::string(field) + " on type " +
                             std::string(type));
}

}  // namespace tavrimo::ops
