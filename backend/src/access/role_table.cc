/*
 * Turns the JSON permission table into role names, read-only roles and named role sets, and
 * answers membership questions about them. Parse builds the table in one pass and stops at the
 * first unusable entry. The role names are read first, because the read-only list and the sets are
 * checked against them. Embedded runs Parse once on the compiled-in text and keeps the result for
 * the life of the process. The lookups are plain linear searches in short lists and change
 * nothing.
 */
#include "access/role_table.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>

namespace tavrimo::access {
namespace {

using json = nlohmann::json;

bool Contains(const std::vector<std::string>& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

/// A list of known role names at `where`.
Result<std::vector<std::string>> RoleList(const json& value, const std::vector<std::string>& known,
                                          const std::string& where) {
  if (!value.is_array()) return Error::InvalidArgument(where + " must list roles");
  std::vector<std::string> out;
  for (const auto& role : value) {
    if (!role.is_string()) return Error::InvalidArgument(where + " must list role names");
    // The type check above must come first, since get throws on a value that is not a string.
    if (!Contains(known, role.get<std::string>()))
      return Error::InvalidArgument(where + " names an unknown role " + role.get<std::string>());
    out.push_back(role.get<std::string>());
  }
  return out;
}

}  // namespace

Result<RoleTable> RoleTable::Parse(std::string_view text) {
  // With exceptions off, malformed text yields a discarded value, which is not an object either,
  // so both cases end in the error below.
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return Error::InvalidArgument("permission table is not a JSON object");
  RoleTable table;
  const json roles = doc.value("roles", json(nullptr));
  if (!roles.is_array() || roles.empty())
    return Error::InvalidArgument("roles must list the role names");
  for (const auto& role : roles) {
    if (!role.is_string() || role.get<std::string>().empty())
      return Error::InvalidArgument("roles must list role names");
    table.roles_.push_back(role.get<std::string>());
  }
  // Optional: without the key the list is empty. With the roles "admin" and "viewer", a read-only
  // entry "auditor" is refused as an unknown role.
  auto read_only =
      RoleList(doc.value("readOnlyRoles", json::array()), table.roles_, "readOnlyRoles");
  if (!read_only) return read_only.error();
  table.read_only_ = std::move(read_only).value();
  // Kept in a named variable because items() only refers to the object it walks over, and a
  // temporary would be gone during the loop.
  const json sets = doc.value("roleSets", json::object());
  if (!sets.is_object()) return Error::InvalidArgument("roleSets must be an object");
  for (const auto& [name, members] : sets.items()) {
    auto listed = RoleList(members, table.roles_, "roleSets." + name);
    if (!listed) return listed.error();
    table.sets_[name] = std::move(listed).value();
  }
  return table;
}

const RoleTable& RoleTable::Embedded() {
  static const RoleTable table = [] {
    auto parsed = Parse(EmbeddedPermissionsText());
    if (!parsed) {
      std::cerr << "tavrimo_backend: embedded permission table is invalid: "
                << parsed.error().message << "\n";
      std::abort();
    }
    return std::move(parsed).value();
  }();
  return table;
}

bool RoleTable::IsRole(std::string_view role) const { return Contains(roles_, role); }

bool RoleTable::IsReadOnly(std::string_view role) const { return Contains(read_only_, role); }

// The pointer leads into this table's own map, so it may be used only as long as the table lives.
const std::vector<std::string>* RoleTable::Set(std::string_view name) const {
  auto it = sets_.find(name);
  return it == sets_.end() ? nullptr : &it->second;
}

bool RoleTable::InSet(std::string_view set, std::string_view role) const {
  const auto* roles = Set(set);
  return roles != nullptr && Contains(*roles, role);
}

}  // namespace tavrimo::access
