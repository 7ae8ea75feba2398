// Request lifecycle: display ids, intake, status moves and clock writes (both compare-and-set),
// and announcements.

#include <algorithm>

#include "ops/intake/intake_record.h"
#include "ops/registrations.h"
#include "ops/requests/display_numbers.h"
#include "ops/requests/request_life.h"
#include "ops/requests/request_moves.h"
#include "ops/requests/server_clock.h"
#include "ops/requests/status_machine.h"
#include "ops/shared/audit.h"
#include "ops/shared/op_helpers.h"
#include "ops/shared/op_registry.h"
#include "scan/unscanned.h"
#include "store/ids.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

Result<json> AllocateDisplayId(OpEnv& env, const json& args) {
  auto n = DrawRequestNumber(env.models, env.caller.tenant_id, TextArg(args, "year"));
  if (!n) return n.error();
  return json(*n);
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
  // A status sent with the event (a withdrawal) is a status move like any other, except on a
  // request whose answer already finished it (a denial closes it): the withdrawal still goes on
  // the clock, and the request stays where its answer put it.
  const json current_status = (*request)["status"];
  const std::string current = current_status.is_string() ? current_status.get<std::string>() : "";
  const bool finished = !current.empty() && IsTerminalStatus(MachineKind::kRequest, current);
  if (args.contains("status") && args["status"].is_string() && args["status"] != current_status &&
      !(finished && args["status"] == "withdrawn")) {
    const std::string to = args["status"];
    const std::string& from = current;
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

/// Staged only to reach the server's own state: while uploads are not scanned, administrators
/// get a standing notice besides the stored announcements.
Result<json> ListActiveAnnouncementsWithNotices(StagedEnv& env, const json& args) {
  auto listed = env.transact([&](OpEnv& op) { return ListActiveAnnouncements(op, args); });
  if (!listed) return listed;
  if (env.services.virus_scanning_off.empty() || !env.caller.HasRole("tenant-admin")) return listed;
  json answer = json::parse(listed->get<std::string>());
  answer["announcements"].push_back(scan::ScanningOffNotice(env.services.virus_scanning_off));
  return json(answer.dump());
}

}  // namespace

void RegisterRequestOps(OpRegistry& registry) {
  registry.Add("allocateDisplayId", AllocateDisplayId);
  registry.Add("submitRequest", SubmitRequest);
  registry.Add("moveRequestStatus", MoveRequestStatus);
  registry.Add("recordClockEvent", RecordClockEvent);
  registry.AddStaged("listActiveAnnouncements", ListActiveAnnouncementsWithNotices);
}

}  // namespace tavrimo::ops
