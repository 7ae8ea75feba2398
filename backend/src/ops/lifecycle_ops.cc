// Request lifecycle: display ids, intake, status moves and clock writes (both compare-and-set),
// and announcements.

#include <algorithm>

#include "ops/audit.h"
#include "ops/desk_ops.h"
#include "ops/feature_ops.h"
#include "ops/intake_record.h"
#include "ops/op_helpers.h"
#include "ops/op_registry.h"
#include "ops/request_life.h"
#include "ops/request_moves.h"
#include "ops/server_clock.h"
#include "store/ids.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

Result<json> AllocateDisplayId(OpEnv& env, const json& args) {
  const std::string year = args.value("year", "");
  if (year.size() != 4 || year.find_first_not_of("0123456789") != std::string::npos) {
    return Error::InvalidArgument("year must be four digits");
  }
  // One statement: atomic even if two desks allocate at the same moment.
  auto row = env.models.db().QueryOne(
      "INSERT INTO display_id_counters (tenant_id, year, last) VALUES (?, ?, 1)"
      " ON CONFLICT (tenant_id, year) DO UPDATE SET last = last + 1 RETURNING last",
      {env.caller.tenant_id, year});
  if (!row) return row.error();
  if (!*row) return Error::Internal("id allocation failed");
  return json(std::get<std::int64_t>((**row)[0]));
}

Result<json> SubmitRequest(OpEnv& env, const json& args) { return RecordIntake(env, args); }

Result<json> MoveRequestStatus(OpEnv& env, const json& args) {
  const std::string id = args["requestId"];
  const std::string expected = args["expectedStatus"];
  const std::string to = args["to"];
  if (auto s = CheckRequestMove(env.caller, expected, to); !s) return s.error();
  auto request = LoadInTenant(env, "Request", id);
  if (!request) return request.error();
  const json stored = (*request)["status"];
  if (stored != json(expected)) {
    return Error::Conflict("version conflict: request status is " +
                           (stored.is_string() ? stored.get<std::string>() : "unset") +
                           ", expected " + expected);
  }
  auto updated = env.models.UpdateIf(env.Model("Request"), env.caller.tenant_id, id, "status",
                                     expected, RequestMoveChanges(to));
  if (!updated) return updated.error();
  if (auto s =
          WriteAudit(env.models, env.caller,
                     {"request.status-moved", id, "", "", "", {{"from", expected}, {"to", to}}},
                     env.desk_events);
      !s) {
    return s.error();
  }
  return json(true);
}

json StoredClockEvents(const json& request) {
  const json events = json::parse(TextArg(request, "clockEventsJson"), nullptr, false);
  return events.is_array() ? events : json::array();
}

/// The answers among `after` that `before` did not hold yet (a type counted more often).
std::vector<LifeAction> NewLifeActions(const json& before, const json& after) {
  const auto count = [](const json& events, const std::string& type) {
    return std::count_if(events.begin(), events.end(), [&](const json& e) {
      return e.is_object() && e.value("type", "") == type;
    });
  };
  std::vector<LifeAction> actions;
  for (const char* type : {"grant", "denial", "withdrawal"}) {
    LifeAction action = LifeAction::kGrant;
    if (count(after, type) > count(before, type) && ClockEventLifeAction(type, &action))
      actions.push_back(action);
  }
  return actions;
}

/// Appends a legal action: the caller sends the whole event list; the server computes the clock
/// from it and the stored arrival, refuses a clock sent that differs, and stores its own.
Result<json> RecordClockEvent(OpEnv& env, const json& args) {
  const std::string id = args["requestId"];
  const std::int64_t expected = args["expectedVersion"];
  auto request = LoadInTenant(env, "Request", id);
  if (!request) return request.error();
  const json stored = (*request)["clockVersion"];
  const std::int64_t version = stored.is_number_integer() ? stored.get<std::int64_t>() : 0;
  if (version != expected) {
    return Error::Conflict("version conflict: clock version is " + std::to_string(version) +
                           ", expected " + std::to_string(expected));
  }
  const json events = json::parse(args["eventsJson"].get<std::string>(), nullptr, false);
  if (!events.is_array())
    return Error::InvalidArgument("eventsJson must be a JSON list of clock events");
  json changes = {{"clockEventsJson", events.dump()}, {"clockVersion", version + 1}};
  json payload = {{"version", version + 1}};
  if (!events.empty() && events.back().is_object() && events.back().contains("type")) {
    payload["eventType"] = events.back()["type"];
  }
  // A status sent with the event (a withdrawal) is a status move like any other.
  const json current_status = (*request)["status"];
  if (args.contains("status") && args["status"].is_string() && args["status"] != current_status) {
    const std::string to = args["status"];
    const std::string from = current_status.is_string() ? current_status.get<std::string>() : "";
    if (auto s = CheckRequestMove(env.caller, from, to); !s) return s.error();
    changes.update(RequestMoveChanges(to));
    payload["from"] = from;
    payload["to"] = to;
  }
  auto clock = ServerClock(env, (*request).value("arrivalAt", json(nullptr)), events);
  if (!clock) return clock.error();
  if (auto s = CheckClientClock(args, *clock); !s) return s.error();
  PutServerClock(changes, *clock);
  auto updated = env.models.UpdateIf(env.Model("Request"), env.caller.tenant_id, id, "clockVersion",
                                     stored, changes);
  if (!updated) return updated.error();
  if (auto s = WriteAudit(env.models, env.caller, {"clock.event-recorded", id, "", "", "", payload},
                          env.desk_events);
      !s) {
    return s.error();
  }
  // A grant, denial or withdrawal newly on the clock moves the request on as its answer does,
  // unless the caller named the status itself (that move was checked above). A withdrawal is a
  // move the status rules reserve to the records officer, so it asks the same question.
  if (!args.contains("status") || !args["status"].is_string()) {
    for (const LifeAction action : NewLifeActions(StoredClockEvents(*request), events)) {
      const std::string from = TextArg(*request, "status");
      if (action == LifeAction::kWithdrawal && !ForwardPath(from, "withdrawn").empty()) {
        if (auto s = CheckRequestMove(env.caller, from, "withdrawn"); !s) return s.error();
      }
      if (auto s = ApplyLifeAction(env, id, action); !s) return s.error();
    }
  }
  return json(true);
}

Result<json> ListActiveAnnouncements(OpEnv& env, const json&) {
  const std::string now = store::NowIso();
  json active = json::array();
  // Service-wide notices are stored under the empty tenant; an agency may also have its own.
  for (const std::string& tenant : {std::string(), env.caller.tenant_id}) {
    store::ListRequest request;
    request.model = &env.Model("Announcement");
    request.filter = {{"or", json::array({{{"expiresAt", {{"attributeExists", false}}}},
                                          {{"expiresAt", {{"gt", now}}}}})}};
    request.limit = store::kMaxListLimit;
    auto page = env.models.List(tenant, request);
    if (!page) return page.error();
    for (auto& item : page->items) active.push_back(std::move(item));
  }
  return json(json{{"announcements", active}}.dump());
}

}  // namespace

void RegisterLifecycleOps(OpRegistry& registry) {
  registry.Add("allocateDisplayId", Access::kStaffWrite, AllocateDisplayId);
  registry.Add("submitRequest", Access::kStaffWrite, SubmitRequest);
  registry.Add("moveRequestStatus", Access::kStaffWrite, MoveRequestStatus);
  registry.Add("recordClockEvent", Access::kStaffWrite, RecordClockEvent);
  registry.Add("listActiveAnnouncements", Access::kStaffRead, ListActiveAnnouncements);
  RegisterFileOps(registry);
  RegisterDeskOps(registry);
  RegisterRoutingOps(registry);
  RegisterReviewOps(registry);
  RegisterRedactionOps(registry);
  RegisterReleaseOps(registry);
  RegisterPublicOps(registry);
  RegisterAdminOps(registry);
}

}  // namespace tavrimo::ops
