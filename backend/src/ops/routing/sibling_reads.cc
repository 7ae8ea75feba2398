/*
 * Finds a file's department through its work order and compares it with the caller's department
 * scope. FileInCallerScope judges one file by scope alone, while WithoutSiblingFiles filters a
 * list, and only after SiblingReadsRestricted says the limit applies. A failed read is returned as
 * an error, not taken as a yes or no.
 */
#include "ops/routing/sibling_reads.h"

#include <algorithm>
#include <map>

#include "access/role_table.h"
#include "ops/shared/op_helpers.h"

namespace tavrimo::ops {

using json = nlohmann::json;

// The check for empty roles matters because std::all_of is true for an empty list. A caller with
// an API key does not count as a responder.
bool ActsOnlyAsResponder(const CallContext& caller) {
  return !caller.api_key && !caller.roles.empty() &&
         std::all_of(caller.roles.begin(), caller.roles.end(), [](const std::string& r) {
           return access::RoleTable::Embedded().InSet("departmentOnly", r);
         });
}

bool InDeptScope(const CallContext& caller, const std::string& dept_id) {
  const auto& scope = caller.dept_scope;
  return scope.empty() || std::find(scope.begin(), scope.end(), dept_id) != scope.end();
}

namespace {

// An empty string means no department: the id is not a string, the order is not found or its
// deptId is not a string. The cache keeps empty answers too, so files sharing a work order cost
// one read.
Result<std::string> DeptOfWorkOrder(OpEnv& env, const json& work_order_id,
                                    std::map<std::string, std::string>& cache) {
  if (!work_order_id.is_string()) return std::string();
  const std::string id = work_order_id;
  if (auto hit = cache.find(id); hit != cache.end()) return hit->second;
  auto order = env.models.Get(env.Model("WorkOrder"), env.caller.tenant_id, id);
  if (!order) return order.error();
  std::string dept;
  if (*order && (**order)["deptId"].is_string()) dept = (**order)["deptId"];
  cache[id] = dept;
  return dept;
}

// Role and scope are tested first, so other callers cost no tenant read. Only a JSON true
// restricts; a missing or null setting does not.
Result<bool> SiblingReadsRestricted(OpEnv& env) {
  if (!ActsOnlyAsResponder(env.caller) || env.caller.dept_scope.empty()) return false;
  auto tenant = env.models.Get(env.Model("Tenant"), env.caller.tenant_id, env.caller.tenant_id);
  if (!tenant) return tenant.error();
  return *tenant && (**tenant).value("siblingReadRestricted", json(nullptr)) == json(true);
}

}  // namespace

Result<bool> FileInCallerScope(OpEnv& env, const json& file) {
  if (env.caller.dept_scope.empty()) return true;
  std::map<std::string, std::string> cache;
  auto dept = DeptOfWorkOrder(env, file.value("workOrderId", json(nullptr)), cache);
  if (!dept) return dept.error();
  return !dept->empty() && InDeptScope(env.caller, *dept);
}

Result<json> WithoutSiblingFiles(OpEnv& env, json items) {
  auto restricted = SiblingReadsRestricted(env);
  if (!restricted) return restricted.error();
  if (!*restricted || !items.is_array()) return items;
  std::map<std::string, std::string> cache;
  json kept = json::array();
  for (auto& item : items) {
    auto dept = DeptOfWorkOrder(env, item.value("workOrderId", json(nullptr)), cache);
    if (!dept) return dept.error();
    // A file with no known department is dropped as well, since it cannot be shown to belong to
    // the caller.
    if (!dept->empty() && InDeptScope(env.caller, *dept)) kept.push_back(std::move(item));
  }
  return kept;
}

}  // namespace tavrimo::ops
