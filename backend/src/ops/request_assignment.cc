/*
 * Stores which member handles a request and records each change of assignee. The assignRequest
 * operation loads the request, refuses a closed one, checks the new assignee unless it is the
 * caller, and then writes. AssignToCallerIfUnassigned reaches the same write without those checks,
 * so its caller must already have settled that the request may be worked on. Both paths end in
 * SetAssignee, which pairs the update with its audit entry.
 */
#include "ops/request_assignment.h"

#include <algorithm>
#include <string>

#include "ops/admin_support.h"
#include "ops/audit.h"
#include "ops/op_helpers.h"
#include "ops/permissions.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

// Any other status, an empty one included, counts as live and can still be assigned.
bool IsClosed(const json& request) {
  const std::string status = TextArg(request, "status");
  return status == "closed" || status == "withdrawn" || status == "deflected";
}

Status SetAssignee(OpEnv& env, const json& request, const std::string& assignee) {
  const std::string before = TextArg(request, "assignedRao");
  // Naming the present assignee again succeeds without a write, so a repeated claim adds no second
  // entry to the history.
  if (before == assignee) return Status::Ok();
  auto updated = env.models.Update(env.Model("Request"), env.caller.tenant_id,
                                   {{"id", request["id"]}, {"assignedRao", assignee}});
  if (!updated) return updated.error();
  AuditEntry entry{"request.assigned",
                   TextArg(request, "id"),
                   "",
                   "",
                   "",
                   json{{"from", before.empty() ? json(nullptr) : json(before)}, {"to", assignee}}};
  return WriteAudit(env.models, env.caller, entry, env.desk_events);
}

/// The member `user_id` of the caller's agency when active and allowed to route requests (the
/// permission table's rule for routeRequest); the same refusal for every other case, so the
/// answer does not tell which members exist.
Status RequireAssignable(OpEnv& env, const std::string& user_id) {
  const Error refused =
      Error::InvalidArgument("a request can be assigned only to an active records officer");
  if (user_id.empty()) return refused;
  auto members = ListAllInTenant(env, "Membership");
  if (!members) return members.error();
  const auto member = std::find_if(members->begin(), members->end(),
                                   [&](const json& m) { return TextArg(m, "userId") == user_id; });
  if (member == members->end() || MembershipStatus(*member) != "active") return refused;
  // Without a routeRequest rule nobody qualifies: a missing rule refuses instead of letting
  // everyone through. With one, a single matching role is enough.
  const PermissionRule* route = PermissionTable::Embedded().ForOperation("routeRequest");
  if (route == nullptr) return refused;
  const bool may_route =
      std::any_of(route->roles.begin(), route->roles.end(),
                  [&](const std::string& role) { return HoldsRole(*member, role); });
  return may_route ? Status::Ok() : Status(refused);
}

Result<json> AssignRequest(OpEnv& env, const json& args) {
  auto request = LoadInTenant(env, "Request", TextArg(args, "requestId"));
  if (!request) return request.error();
  if (IsClosed(*request))
    return Error::InvalidArgument("this request is closed; it cannot be assigned");
  const std::string assignee = Trimmed(TextArg(args, "assigneeUserId"));
  // A claim for oneself skips the membership lookup; only handing the request to someone else goes
  // through it.
  if (assignee != env.caller.user_id) {
    if (auto s = RequireAssignable(env, assignee); !s) return s.error();
  }
  if (auto s = SetAssignee(env, *request, assignee); !s) return s.error();
  return json(true);
}

}  // namespace

Status AssignToCallerIfUnassigned(OpEnv& env, const json& request) {
  // A caller without a user id leaves the request unassigned and still gets Ok, so the surrounding
  // write is not failed for it.
  if (!TextArg(request, "assignedRao").empty() || env.caller.user_id.empty()) return Status::Ok();
  return SetAssignee(env, request, env.caller.user_id);
}

void RegisterAssignmentOps(OpRegistry& registry) { registry.Add("assignRequest", AssignRequest); }

}  // namespace tavrimo::ops
