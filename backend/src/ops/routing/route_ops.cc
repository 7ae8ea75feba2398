// Sending a request to departments: by hand (routeRequest), automatically by the local ranking
// (autoRouteRequest) and taking an automatic routing back (undoAutoRoute); and who has the request
// (assignRequest, and the officer who first routes it).

#include "ops/routing/route_ops.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <set>

#include "ops/admin/admin_support.h"
#include "ops/registrations.h"
#include "ops/requests/status_machine.h"
#include "ops/routing/route_scoring.h"
#include "ops/routing/work_order_routing.h"
#include "ops/shared/audit.h"
#include "ops/shared/op_helpers.h"
#include "ops/shared/permissions.h"
#include "store/ids.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

// Routes requests to departments by creating work orders, and keeps track of the request's
// assignee. Automatic routing ranks the departments against the request's text, creates orders for
// scores at or above the tenant's gate, stores weaker ones as suggestions, and records all their
// ids in one audit event. Undo works from that event's payload, so the keys written by
// AutoRouteRequest and read by UndoAutoRoute must stay the same. Shared state lives in the store;
// changes to the request's status are conditional on the status it was read with.
constexpr std::size_t kMaxInstructionBytes = 4000;
// Measured on the text ReturnSpecText writes out again, so whitespace between the tokens of the
// input does not count.
constexpr std::size_t kMaxReturnSpecBytes = 16 * 1024;
// Used when the tenant's configuration gives no usable threshold.
constexpr double kDefaultGate = 0.85;
/// Guesses weaker than this are not worth an officer's attention.
constexpr double kSuggestionFloor = 0.15;
// Caps the suggestions stored by one automatic run; departments routed outright do not count
// towards it.
constexpr std::size_t kMaxSuggestions = 3;

// Accepts an object or a string that contains one, and gives back compact JSON text; null stays
// null.
Result<json> ReturnSpecText(const json& value) {
  if (value.is_null()) return json(nullptr);
  const json spec =
      value.is_string() ? json::parse(value.get<std::string>(), nullptr, false) : value;
  // Parsing runs with exceptions off, so malformed text yields a discarded value. That is not an
  // object either, and this one test refuses it along with arrays and plain values.
  if (!spec.is_object()) return Error::InvalidArgument("returnSpecJson must be a JSON object");
  std::string text = spec.dump();
  if (text.size() > kMaxReturnSpecBytes)
    return Error::InvalidArgument("returnSpecJson is too long");
  return json(std::move(text));
}

// --- who a request is assigned to ------------------------------------------------------
// `Request.assignedRao` holds a member's user id: the records officer who first routes the
// request, who claims it, or to whom it was handed on. The dashboard's "Mine" view reads it.

bool RequestIsClosed(const json& request) {
  // These statuses block a change of assignee in AssignRequest. RouteRequest and AutoRouteRequest
  // rely on RequireRoutable instead.
  const std::string status = TextArg(request, "status");
  return status == "closed" || status == "withdrawn" || status == "deflected";
}

Status SetAssignee(OpEnv& env, const json& request, const std::string& assignee) {
  const std::string before = TextArg(request, "assignedRao");
  // Assigning the same member again succeeds without a write or an audit entry, so repeated claims
  // leave no duplicate events.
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
  // Built once so that the refusals below share the same words; only a failure to read the
  // memberships answers differently.
  const Error refused =
      Error::InvalidArgument("a request can be assigned only to an active records officer");
  if (user_id.empty()) return refused;
  auto members = ListAllInTenant(env, "Membership");
  if (!members) return members.error();
  const auto member = std::find_if(members->begin(), members->end(),
                                   [&](const json& m) { return TextArg(m, "userId") == user_id; });
  if (member == members->end() || MembershipStatus(*member) != "active") return refused;
  // Taking the roles from the permission table keeps the people who can be assigned in step with
  // those who may route. Should the table hold no such rule, everyone is refused.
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
  if (RequestIsClosed(*request))
    return Error::InvalidArgument("this request is closed; it cannot be assigned");
  const std::string assignee = Trimmed(TextArg(args, "assigneeUserId"));
  // Callers who name themselves claim the request without the membership lookup. Any other id has
  // to pass RequireAssignable, which also turns away an empty one.
  if (assignee != env.caller.user_id) {
    if (auto s = RequireAssignable(env, assignee); !s) return s.error();
  }
  if (auto s = SetAssignee(env, *request, assignee); !s) return s.error();
  return json(true);
}

/// Makes the caller the request's assignee when it has none; an assigned request keeps its own.
Status AssignToCallerIfUnassigned(OpEnv& env, const json& request) {
  // Decided on the copy of the request that the caller loaded, before its work order was created.
  if (!TextArg(request, "assignedRao").empty() || env.caller.user_id.empty()) return Status::Ok();
  return SetAssignee(env, request, env.caller.user_id);
}

// --- routing ---------------------------------------------------------------------------

Result<json> RouteRequest(OpEnv& env, const json& args) {
  // Every argument is checked before CreateRoutedWorkOrder, so a refused argument leaves no work
  // order behind.
  auto request = LoadInTenant(env, "Request", TextArg(args, "requestId"));
  if (!request) return request.error();
  if (auto s = RequireRoutable(*request); !s) return s.error();
  const json sequence = args.value("sequence", json(nullptr));
  if (!sequence.is_null() && (!sequence.is_number_integer() || sequence.get<std::int64_t>() < 1))
    return Error::InvalidArgument("sequence must be a whole number of at least 1");
  // The server numbers chases itself; the sequence sent is only checked for shape.
  RouteOrder order{TextArg(args, "deptId"), json(nullptr), json(nullptr)};
  const std::string instructions = Trimmed(TextArg(args, "returnSpecInstructions"));
  if (instructions.size() > kMaxInstructionBytes)
    return Error::InvalidArgument("returnSpecInstructions is too long");
  if (!instructions.empty()) order.return_spec_instructions = instructions;
  auto spec = ReturnSpecText(args.value("returnSpecJson", json(nullptr)));
  if (!spec) return spec.error();
  order.return_spec_json = *spec;
  // The due date is the server's own. A client may leave it out or send null, but a value it does
  // send must equal the computed one; when the server computes none, any value sent is refused.
  auto due = InternalDueFor(env, *request);
  if (!due) return due.error();
  if (auto sent = args.find("internalDue"); sent != args.end() && !sent->is_null()) {
    if (!*due || *sent != json(**due)) {
      return Error::InvalidArgument(
          "internalDue " + (sent->is_string() ? sent->get<std::string>() : sent->dump()) +
          " does not match the due date computed by the server (" + (*due ? **due : "none") + ")");
    }
  }
  auto created = CreateRoutedWorkOrder(env, *request, order);
  if (!created) return created.error();
  // The officer who sends a request out becomes its assignee, unless someone already is.
  if (auto s = AssignToCallerIfUnassigned(env, *request); !s) return s.error();
  return json(true);
}

// The defaults are what a missing or unreadable configuration yields: automatic routing off, with
// a gate still available to report in the answer.
struct RoutingSwitch {
  bool on = false;
  double gate = kDefaultGate;
};

RoutingSwitch ReadRoutingSwitch(const json& tenant) {
  RoutingSwitch result;
  json config = tenant.value("aiConfigJson", json(nullptr));
  // The configuration may be stored as JSON text or as an object. Text that does not parse ends up
  // as a non-object and leaves the defaults in place.
  if (config.is_string()) config = json::parse(config.get<std::string>(), nullptr, false);
  if (!config.is_object()) return result;
  const json kinds = config.value("kinds", json(nullptr));
  // Both the general switch and the routing switch must be the boolean true; the string "true" or
  // the number 1 does not turn routing on.
  result.on = config.value("enabled", json(nullptr)) == json(true) && kinds.is_object() &&
              kinds.value("routing", json(nullptr)) == json(true);
  const json gate = config.value("routeThreshold", json(nullptr));
  // The threshold must lie above 0 and at most at 1. With 0, 1.5 or the string "0.9" the gate
  // stays at 0.85.
  if (gate.is_number() && std::isfinite(gate.get<double>()) && gate.get<double>() > 0 &&
      gate.get<double>() <= 1) {
    result.gate = gate.get<double>();
  }
  return result;
}

// Reads page after page until the store returns no further token, so the ranking sees whole tables
// and not just a first page.
Result<std::vector<json>> AllOf(OpEnv& env, const char* model) {
  std::vector<json> rows;
  store::ListRequest list;
  list.model = &env.Model(model);
  list.limit = store::kMaxListLimit;
  do {
    auto page = env.models.List(env.caller.tenant_id, list);
    if (!page) return page.error();
    for (auto& item : page->items) rows.push_back(std::move(item));
    list.next_token = page->next_token;
  } while (list.next_token);
  return rows;
}

Result<std::vector<routing::DepartmentDoc>> DepartmentDocs(OpEnv& env) {
  auto departments = AllOf(env, "Department");
  if (!departments) return departments.error();
  auto records = AllOf(env, "DeptRecord");
  if (!records) return records.error();
  std::vector<routing::DepartmentDoc> docs;
  // Maps a department id to its position in docs. Positions, unlike pointers, remain valid while
  // the vector grows.
  std::map<std::string, std::size_t> index;
  for (const auto& dept : *departments) {
    // Must come before the push: the current size is the position the new entry is about to take.
    index[TextArg(dept, "id")] = docs.size();
    docs.push_back({TextArg(dept, "id"), TextArg(dept, "name"), TextArg(dept, "slug"), {}});
  }
  for (const auto& record : *records) {
    auto it = index.find(TextArg(record, "deptId"));
    // A record whose department was not loaded is dropped. A department without records keeps its
    // entry, with an empty series list.
    if (it == index.end()) continue;
    routing::DepartmentDoc::Series series{TextArg(record, "name"), {}};
    const json keywords = record.value("keywords", json(nullptr));
    // A record without a keyword array still adds its name as a series, and entries that are not
    // strings are passed over.
    if (keywords.is_array()) {
      for (const auto& k : keywords)
        if (k.is_string()) series.keywords.push_back(k);
    }
    docs[it->second].series.push_back(std::move(series));
  }
  return docs;
}

// Has the same keys as the full answer of AutoRouteRequest, so a client reads one shape in both
// cases. A skip is a successful answer, not an error.
json Skipped(const std::string& reason, double gate) {
  return json{{"skipped", true},         {"reason", reason},
              {"routed", json::array()}, {"belowGate", json::array()},
              {"routedByEventId", ""},   {"threshold", gate}};
}

Result<json> AutoRouteRequest(OpEnv& env, const json& args) {
  auto tenant = env.models.Get(env.Model("Tenant"), env.caller.tenant_id, env.caller.tenant_id);
  if (!tenant) return tenant.error();
  // A tenant that is not found is read as an empty object, which means routing is off. Since this
  // comes before the request is loaded, a switched-off tenant gets "disabled" whatever request id
  // was sent.
  const RoutingSwitch routing_switch = ReadRoutingSwitch(*tenant ? **tenant : json::object());
  if (!routing_switch.on) return json(Skipped("disabled", routing_switch.gate).dump());
  auto request = LoadInTenant(env, "Request", TextArg(args, "requestId"));
  if (!request) return request.error();
  const std::string request_id = (*request)["id"];
  // RouteRequest returns an error in this case; the automatic run reports a skip instead.
  if (!RequireRoutable(*request).ok())
    return json(Skipped("request is not awaiting routing", routing_switch.gate).dump());
  auto docs = DepartmentDocs(env);
  if (!docs) return docs.error();
  if (docs->empty()) return json(Skipped("no departments", routing_switch.gate).dump());
  auto orders = WorkOrdersOf(env, request_id);
  if (!orders) return orders.error();
  std::set<std::string> already;  // departments with an open order keep it
  for (const auto& order : *orders) {
    const std::string status = TextArg(order, "status");
    // An order with no status counts as open. A department whose orders have all reached a
    // terminal status can be routed to again.
    if (status.empty() || !IsTerminalStatus(MachineKind::kWorkOrder, status))
      already.insert(TextArg(order, "deptId"));
  }
  std::map<std::string, std::string> names;
  for (const auto& doc : *docs) names[doc.dept_id] = doc.name;

  const auto ranking = routing::RankDepartments(TextArg(*request, "sourceText"), *docs);
  // Chosen before anything is created, because each suggestion stores it in its provenance and the
  // audit event is later written under the same id.
  const std::string event_id = store::NewId();
  json routed = json::array();
  json below = json::array();
  json work_order_ids = json::array();
  json suggestion_ids = json::array();
  for (const auto& score : ranking) {
    if (already.count(score.dept_id) != 0) continue;
    // With a gate of 0.85, scores met in the order 0.91, 0.85, 0.60, 0.30, 0.20, 0.16, 0.10 give
    // two work orders and three suggestions; 0.16 falls to the cap and 0.10 to the floor. The gate
    // is tested first, so with a gate of 0.10 a score of 0.12 is routed although it lies under the
    // floor.
    if (score.confidence >= routing_switch.gate) {
      auto created = CreateRoutedWorkOrder(env, *request, {score.dept_id, nullptr, nullptr});
      if (!created) return created.error();
      work_order_ids.push_back((*created)["id"]);
      routed.push_back({{"deptId", score.dept_id},
                        {"deptName", names[score.dept_id]},
                        {"confidence", score.confidence},
                        {"workOrderId", (*created)["id"]},
                        {"internalDue", (*created)["internalDue"]}});
    } else if (score.confidence >= kSuggestionFloor && below.size() < kMaxSuggestions) {
      const std::string rationale = routing::Rationale(score, names[score.dept_id]);
      json content = {{"deptId", score.dept_id},
                      {"recordTypes", score.matched_series},
                      {"rationale", rationale}};
      // Ties the suggestion to the run that made it, under the id that the answer also returns to
      // the client.
      json provenance = {{"modelId", "local-bm25"},
                         {"promptVersion", "1"},
                         {"confidence", score.confidence},
                         {"routedByEventId", event_id}};
      auto created = env.models.Create(env.Model("Suggestion"), env.caller.tenant_id,
                                       {{"requestId", request_id},
                                        {"kind", "routing-below-gate"},
                                        {"state", "open"},
                                        {"targetKind", "Department"},
                                        {"targetId", score.dept_id},
                                        {"contentJson", content.dump()},
                                        {"provenanceJson", provenance.dump()}});
      if (!created) return created.error();
      suggestion_ids.push_back((*created)["id"]);
      below.push_back({{"deptId", score.dept_id},
                       {"confidence", score.confidence},
                       {"suggestionId", (*created)["id"]},
                       {"rationale", rationale}});
    }
  }
  bool moved = false;
  if (!routed.empty() && (*request)["status"] == "intake") {
    // The expected status goes along with the write, so a request that has left intake since it
    // was loaded is not set back to routed.
    auto updated = env.models.UpdateIf(env.Model("Request"), env.caller.tenant_id, request_id,
                                       "status", "intake", {{"status", "routed"}});
    if (!updated) return updated.error();
    // Saved in the event as movedFromIntake. Undo returns the request to intake only if this run
    // took it out.
    moved = true;
  }
  // A run that produced nothing writes no event, and the answer then carries an empty
  // routedByEventId. Suggestions alone are enough for an event, so such a run can be undone too.
  if (!routed.empty() || !below.empty()) {
    AuditEntry entry{"ai.auto_routed",
                     request_id,
                     "",
                     "",
                     "",
                     {{"workOrderIds", work_order_ids},
                      {"suggestionIds", suggestion_ids},
                      {"routed", routed},
                      {"threshold", routing_switch.gate},
                      {"movedFromIntake", moved}}};
    // Overrides the entry's id so that the id handed to the client is the one UndoAutoRoute looks
    // up.
    entry.event_id = event_id;
    if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  }
  return json(json{{"skipped", false},
                   {"reason", ""},
                   {"routed", routed},
                   {"belowGate", below},
                   {"routedByEventId", routed.empty() && below.empty() ? "" : event_id},
                   {"threshold", routing_switch.gate}}
                  .dump());
}

// The id of the undone run sits inside the payload text, so the store filters by request and type,
// and each payload is then parsed and compared here.
Result<bool> AlreadyUndone(OpEnv& env, const std::string& request_id, const std::string& event_id) {
  store::ListRequest list;
  list.model = &env.Model("Event");
  list.filter = {{"requestId", {{"eq", request_id}}}, {"type", {{"eq", "ai.auto_route_undone"}}}};
  list.limit = store::kMaxListLimit;
  do {
    auto page = env.models.List(env.caller.tenant_id, list);
    if (!page) return page.error();
    for (const auto& event : page->items) {
      const json payload = json::parse(TextArg(event, "payloadJson"), nullptr, false);
      // The object test comes first because value() throws on anything else; an unreadable payload
      // is simply no match.
      if (payload.is_object() && payload.value("routedByEventId", json(nullptr)) == json(event_id))
        return true;
    }
    list.next_token = page->next_token;
  } while (list.next_token);
  return false;
}

Result<json> UndoAutoRoute(OpEnv& env, const json& args) {
  const std::string request_id = TextArg(args, "requestId");
  const std::string event_id = TextArg(args, "routedByEventId");
  auto request = LoadInTenant(env, "Request", request_id);
  if (!request) return request.error();
  auto event = env.models.Get(env.Model("Event"), env.caller.tenant_id, event_id);
  if (!event) return event.error();
  // The id comes from the client and could name any event of the tenant, so both its type and its
  // request must fit before its payload is used.
  if (!*event || TextArg(**event, "type") != "ai.auto_routed" ||
      TextArg(**event, "requestId") != request_id) {
    return Error::InvalidArgument("no automatic routing " + event_id + " for this request");
  }
  // The stamps are compared as text, which follows time order as long as both have the same
  // fixed-width ISO form. With the window of 120 seconds, an undo at 10:02:30 has its cutoff at
  // 10:00:30: a run from 10:00:31 can be undone, one from 10:00:29 cannot.
  const std::string cutoff =
      store::IsoTimestamp(std::chrono::system_clock::now() - kAutoRouteUndoWindow);
  if (TextArg(**event, "occurredAt") < cutoff)
    return Error::InvalidArgument("the time to undo this automatic routing has passed");
  auto undone = AlreadyUndone(env, request_id, event_id);
  if (!undone) return undone.error();
  if (*undone) return Error::InvalidArgument("this automatic routing was already undone");
  const json payload = json::parse(TextArg(**event, "payloadJson"), nullptr, false);
  if (!payload.is_object()) return Error::Internal("automatic routing record unreadable");

  // Orders are checked in one pass and deleted in a second, so a single order already taken up
  // stops the undo before anything is removed. Orders that no longer exist are skipped.
  std::vector<std::string> orders_to_remove;
  for (const auto& id : payload.value("workOrderIds", json::array())) {
    if (!id.is_string()) continue;
    auto order = env.models.Get(env.Model("WorkOrder"), env.caller.tenant_id, id);
    if (!order) return order.error();
    if (!*order) continue;
    if (TextArg(**order, "status") != "routed") {
      return Error::Conflict("version conflict: work order " + id.get<std::string>() +
                             " was already taken up by its department");
    }
    orders_to_remove.push_back(id);
  }
  for (const auto& id : orders_to_remove) {
    if (auto removed = env.models.Delete(env.Model("WorkOrder"), env.caller.tenant_id, id);
        !removed)
      return removed.error();
  }
  for (const auto& id : payload.value("suggestionIds", json::array())) {
    if (!id.is_string()) continue;
    auto suggestion = env.models.Get(env.Model("Suggestion"), env.caller.tenant_id, id);
    if (!suggestion) return suggestion.error();
    // Suggestions that someone has already decided, or that are gone, are left alone and do not
    // stop the undo.
    if (!*suggestion || TextArg(**suggestion, "state") != "open") continue;
    if (auto removed = env.models.Delete(env.Model("Suggestion"), env.caller.tenant_id, id);
        !removed)
      return removed.error();
  }
  // Goes back to intake only when this run moved the request and it was still routed when loaded.
  // The orders are read again after the deletions, and one that remains, for instance from routing
  // by hand, keeps the request routed.
  if (payload.value("movedFromIntake", false) && (*request)["status"] == "routed") {
    auto remaining = WorkOrdersOf(env, request_id);
    if (!remaining) return remaining.error();
    if (remaining->empty()) {
      auto updated = env.models.UpdateIf(env.Model("Request"), env.caller.tenant_id, request_id,
                                         "status", "routed", {{"status", "intake"}});
      if (!updated) return updated.error();
    }
  }
  // AlreadyUndone searches for this event type and its routedByEventId, so both must match what is
  // written here or a second undo would not be recognised.
  AuditEntry entry{"ai.auto_route_undone",
                   request_id,
                   "",
                   "",
                   "",
                   {{"routedByEventId", event_id}, {"removedWorkOrderIds", orders_to_remove}}};
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  return json(true);
}

}  // namespace

void RegisterRouteOps(OpRegistry& registry) {
  // This name is also the key RequireAssignable looks up in the permission table, so renaming it
  // here alone would separate the two.
  registry.Add("routeRequest", RouteRequest);
  registry.Add("autoRouteRequest", AutoRouteRequest);
  registry.Add("undoAutoRoute", UndoAutoRoute);
  registry.Add("assignRequest", AssignRequest);
}

}  // namespace tavrimo::ops
