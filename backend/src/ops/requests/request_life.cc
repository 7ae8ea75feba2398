/*
 * Carries an agency's answer into the request's clock events and status. ApplyLifeAction reads the
 * outcome table, loads the request once, records the missing events and then moves the status, so
 * a failure while recording returns before the status is touched. Both updates are conditioned on
 * values from that one loaded copy. ForwardPath decides whether the move happens at all, and the
 * two mapping functions at the end turn letter kinds and event types into actions for callers.
 */
#include "ops/requests/request_life.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>

#include "clock/calendar_date.h"
#include "clock/request_clock.h"
#include "clock/time_zone.h"
#include "ops/requests/request_moves.h"
#include "ops/requests/server_clock.h"
#include "ops/requests/status_machine.h"
#include "ops/shared/audit.h"
#include "ops/shared/op_helpers.h"
#include "store/ids.h"

namespace tavrimo::ops {

using json = nlohmann::json;

namespace {

// ForwardPath steps through this list alone, so a status left out here is unreachable for it even
// if the status table allows the move. The order also settles which of two equally short ways is
// found.
constexpr std::array<const char*, 7> kRequestStatuses = {
    "intake", "routed", "assembling", "responded", "closed", "withdrawn", "deflected"};

// Parsing runs with exceptions off, so malformed text gives a discarded value, which is not an
// array and becomes an empty list.
json StoredEvents(const json& request) {
  const json events = json::parse(TextArg(request, "clockEventsJson"), nullptr, false);
  return events.is_array() ? events : json::array();
}

bool HasEvent(const json& events, const std::string& type) {
  // The is_object test has to come first, because value() throws on anything that is not an
  // object.
  return std::any_of(events.begin(), events.end(),
                     [&](const json& e) { return e.is_object() && e.value("type", "") == type; });
}

/// Records `types` (those the clock lacks) dated `date` and stores the server's clock.
Status RecordMissingEvents(OpEnv& env, const json& request, const std::vector<std::string>& types,
                           const std::string& date) {
  json events = StoredEvents(request);
  std::vector<std::string> added;
  for (const auto& type : types) {
    if (HasEvent(events, type)) continue;
    // Appending to the same list that HasEvent searches means a type listed twice in `types` is
    // still recorded once.
    events.push_back({{"type", type}, {"date", date}});
    added.push_back(type);
  }
  // Applying the same action again ends here, without a new clock version or audit entry.
  if (added.empty()) return Status::Ok();
  // The clock is worked out from the whole list, new events included, and an error here leaves the
  // request unwritten.
  auto clock = ServerClock(env, request.value("arrivalAt", json(nullptr)), events);
  if (!clock) return clock.error();
  // The raw value is kept for the conditional update below, since an absent version has to be
  // compared as null, not 0. A stored 4 is written back as 5; an absent one becomes 1.
  const json stored = request.value("clockVersion", json(nullptr));
  const std::int64_t version = stored.is_number_integer() ? stored.get<std::int64_t>() : 0;
  json changes = {{"clockEventsJson", events.dump()}, {"clockVersion", version + 1}};
  PutServerClock(changes, *clock);
  const std::string id = TextArg(request, "id");
  auto updated = env.models.UpdateIf(env.Model("Request"), env.caller.tenant_id, id, "clockVersion",
                                     stored, changes);
  if (!updated) return updated.error();
  // Events added together share one version: a partial grant on an empty clock raises it by one
  // but writes two audit entries, grant and denial.
  for (const auto& type : added) {
    json payload = {{"version", version + 1}, {"eventType", type}, {"date", date}};
    if (auto s = WriteAudit(env.models, env.caller,
                            {"clock.event-recorded", id, "", "", "", payload}, env.desk_events);
        !s) {
      return s;
    }
  }
  return Status::Ok();
}

}  // namespace

LifeOutcome OutcomeOf(LifeAction action) {
  switch (action) {
    case LifeAction::kReleaseSent:
      return {{"grant"}, "closed"};
    case LifeAction::kGrant:
      return {{"grant"}, "responded"};
    case LifeAction::kPartialGrant:
      return {{"grant", "denial"}, "responded"};
    case LifeAction::kDenial:
      return {{"denial"}, "closed"};
    case LifeAction::kWithdrawal:
      return {{"withdrawal"}, "withdrawn"};
    case LifeAction::kAppealAffirmed:
      return {{}, "closed"};
    case LifeAction::kAppealForRequester:
      return {{}, "responded"};
  }
  // Reached just for a value outside the enum; the empty outcome makes ApplyLifeAction change
  // nothing.
  return {};
}

std::vector<std::string> ForwardPath(std::string_view from, std::string_view to) {
  // Breadth-first over the table's moves (no forced ones), so the way found is the shortest
  // and every step is one the table allows.
  std::map<std::string, std::string> came_from;
  std::deque<std::string> open = {std::string(from)};
  // came_from doubles as the visited set, so entering the start here keeps a cycle in the table
  // from leading back to it.
  came_from[std::string(from)] = "";
  while (!open.empty()) {
    const std::string at = open.front();
    open.pop_front();
    if (at == to) break;
    for (const char* next : kRequestStatuses) {
      if (came_from.count(next) != 0) continue;
      if (!EvaluateTransition(MachineKind::kRequest, at, next).ok) continue;
      came_from[next] = at;
      open.push_back(next);
    }
  }
  std::vector<std::string> path;
  // Without the came_from test, an unreachable `to` would send the loop below round and round on
  // the empty string.
  if (from == to || came_from.count(std::string(to)) == 0) return path;
  // Walks back from the target and leaves out `from`. If routed came from intake and assembling
  // from routed, this collects assembling, routed, and the reverse gives routed, assembling.
  for (std::string at(to); at != from; at = came_from[at]) path.push_back(at);
  std::reverse(path.begin(), path.end());
  return path;
}

Result<std::string> AgencyToday(OpEnv& env) {
  auto tenant = env.models.Get(env.Model("Tenant"), env.caller.tenant_id, env.caller.tenant_id);
  if (!tenant) return tenant.error();
  const std::string zone = clock::TenantTimeZone(*tenant ? **tenant : json(nullptr));
  // The date depends on the zone: 02:00 UTC on 2 March is still 1 March in New York.
  auto local = clock::InstantToLocal(store::NowIso(), zone);
  if (!local) return local.error();
  return clock::FormatDate(local->date);
}

Status ApplyLifeAction(OpEnv& env, const std::string& request_id, LifeAction action,
                       const std::string& date) {
  const LifeOutcome outcome = OutcomeOf(action);
  auto request = LoadInTenant(env, "Request", request_id);
  if (!request) return request.error();
  // Appeal outcomes carry no clock events, so they skip the date and the tenant lookup behind it.
  if (!outcome.clock_events.empty()) {
    std::string day = date;
    if (day.empty()) {
      auto today = AgencyToday(env);
      if (!today) return today.error();
      day = *today;
    }
    if (auto s = RecordMissingEvents(env, *request, outcome.clock_events, day); !s) return s;
  }
  if (outcome.status.empty()) return Status::Ok();
  const std::string from = TextArg(*request, "status");
  const std::vector<std::string> path = ForwardPath(from, outcome.status);
  // No way forward counts as success: events recorded above stay, and the status is left as it is.
  if (path.empty()) return Status::Ok();
  // The request jumps straight to the final status in one write; statuses in between appear just
  // in the audit payload.
  auto updated = env.models.UpdateIf(env.Model("Request"), env.caller.tenant_id, request_id,
                                     "status", (*request).value("status", json(nullptr)),
                                     RequestMoveChanges(outcome.status));
  if (!updated) return updated.error();
  json payload = {{"from", from}, {"to", outcome.status}};
  if (path.size() > 1) payload["path"] = path;
  return WriteAudit(env.models, env.caller,
                    {"request.status-moved", request_id, "", "", "", payload}, env.desk_events);
}

// `action` is left untouched when the answer is false, so callers must test the result before
// using it.
bool LetterLifeAction(std::string_view kind, LifeAction* action) {
  if (kind == "grant")
    *action = LifeAction::kGrant;
  else if (kind == "partial-grant")
    *action = LifeAction::kPartialGrant;
  else if (kind == "denial")
    *action = LifeAction::kDenial;
  else
    return false;
  return true;
}

// Unlike letters, events have no partial grant: that type gives false here, while withdrawal is
// accepted.
bool ClockEventLifeAction(std::string_view type, LifeAction* action) {
  if (type == "grant")
    *action = LifeAction::kGrant;
  else if (type == "denial")
    *action = LifeAction::kDenial;
  else if (type == "withdrawal")
    *action = LifeAction::kWithdrawal;
  else
    return false;
  return true;
}

}  // namespace tavrimo::ops
