// The agency's business calendar (closure days, office hours, time zone, holiday choices)
// feeds every deadline. Changing it is one operation: the server recomputes the clock of each
// open request with the new calendar, and either answers which requests' dates would move and
// to what (preview), or saves the calendar and the moved clocks together, each moved request
// getting an activity-history entry that says why its dates changed.

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "clock/business_calendar.h"
#include "clock/calendar_date.h"
#include "clock/request_clock.h"
#include "clock/time_zone.h"
#include "core/json_text.h"
#include "ops/admin/admin_support.h"
#include "ops/registrations.h"
#include "ops/requests/server_clock.h"
#include "ops/shared/audit.h"
#include "ops/shared/op_helpers.h"
#include "store/field_scan.h"
#include "store/model_store.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

constexpr std::size_t kMaxClosureDays = 2000;
const std::set<std::string> kOpenStatuses = {"intake", "routed", "assembling", "responded"};

json TextOrNull(const std::string& text) { return text.empty() ? json(nullptr) : json(text); }

std::string Quoted(const std::string& text) { return "\"" + CutUtf8(text, 80) + "\""; }

/// The calendar fields the change sets (absent arguments stay as stored), checked.
Result<json> ReadCalendarFields(const json& args) {
  json fields = json::object();
  for (const char* key : {"businessHoursOpen", "businessHoursClose"}) {
    if (!args.contains(key)) continue;
    const json& value = args[key];
    if (!value.is_null() && !value.is_string())
      return Error::InvalidArgument("business hours must be blank or HH:MM (e.g. 09:00)");
    const std::string text = value.is_string() ? Trimmed(value.get<std::string>()) : "";
    if (!text.empty() && clock::ParseTimeOfDay(text) < 0)
      return Error::InvalidArgument("business hours must be blank or HH:MM (e.g. 09:00)");
    fields[key] = TextOrNull(text);
  }
  if (args.contains("timezone")) {
    const json& value = args["timezone"];
    const std::string zone = value.is_string() ? Trimmed(value.get<std::string>()) : "";
    if (!value.is_null() && !value.is_string())
      return Error::InvalidArgument("timezone must be text");
    if (!zone.empty() && (!IsValidUtf8(zone) || !clock::IsKnownTimeZone(zone))) {
      return Error::InvalidArgument(Quoted(IsValidUtf8(zone) ? zone : "?") +
                                    " is not a recognized time zone. Choose one from the list so "
                                    "deadlines compute correctly.");
    }
    fields["timezone"] = TextOrNull(zone);
  }
  if (args.contains("closureDays")) {
    auto days = TextListArg(args, "closureDays", kMaxClosureDays);
    if (!days) return days.error();
    std::set<std::string> sorted;
    for (const auto& raw : *days) {
      const std::string day = Trimmed(raw);
      if (day.empty()) continue;
      if (day.size() != 10 || !clock::ParseDate(day))
        return Error::InvalidArgument("closure days must be YYYY-MM-DD — got " + Quoted(day));
      sorted.insert(day);
    }
    fields["closureDays"] = json(std::vector<std::string>(sorted.begin(), sorted.end()));
  }
  if (args.contains("holidayTogglesJson") && !args["holidayTogglesJson"].is_null()) {
    const json toggles = JsonFieldValue(args["holidayTogglesJson"]);
    if (!toggles.is_object() || toggles.size() > 64)
      return Error::InvalidArgument("holiday choices must map holiday ids to true or false");
    for (const auto& [id, on] : toggles.items()) {
      if (!on.is_boolean() || id.size() > 64)
        return Error::InvalidArgument("holiday choices must map holiday ids to true or false");
    }
    fields["holidayTogglesJson"] = toggles.dump();
  }
  if (fields.empty()) return Error::InvalidArgument("nothing to change");
  return fields;
}

std::vector<std::string> ClosureList(const json& tenant) {
  std::vector<std::string> days;
  if (auto it = tenant.find("closureDays"); it != tenant.end() && it->is_array()) {
    for (const auto& d : *it)
      if (d.is_string()) days.push_back(d.get<std::string>());
  }
  std::sort(days.begin(), days.end());
  return days;
}

std::string JoinDays(const std::vector<std::string>& days) {
  std::string out;
  for (const auto& d : days) out += (out.empty() ? "" : ", ") + d;
  return out;
}

/// Why the dates moved, in words for the activity history.
std::string DescribeChange(const json& before, const json& after) {
  std::vector<std::string> parts;
  const auto old_days = ClosureList(before);
  const auto new_days = ClosureList(after);
  std::vector<std::string> added, removed;
  std::set_difference(new_days.begin(), new_days.end(), old_days.begin(), old_days.end(),
                      std::back_inserter(added));
  std::set_difference(old_days.begin(), old_days.end(), new_days.begin(), new_days.end(),
                      std::back_inserter(removed));
  if (!added.empty())
    parts.push_back((added.size() == 1 ? "closure day " : "closure days ") + JoinDays(added) +
                    " added");
  if (!removed.empty())
    parts.push_back((removed.size() == 1 ? "closure day " : "closure days ") + JoinDays(removed) +
                    " removed");
  const auto text = [](const json& t, const char* key) {
    auto it = t.find(key);
    return it != t.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  if (text(before, "businessHoursOpen") != text(after, "businessHoursOpen") ||
      text(before, "businessHoursClose") != text(after, "businessHoursClose")) {
    const std::string open = text(after, "businessHoursOpen");
    const std::string close = text(after, "businessHoursClose");
    parts.push_back("office hours now " + (open.empty() ? std::string("09:00") : open) + "–" +
                    (close.empty() ? std::string("17:00") : close));
  }
  if (clock::TenantTimeZone(before) != clock::TenantTimeZone(after))
    parts.push_back("time zone now " + clock::TenantTimeZone(after));
  if (JsonFieldValue(before.value("holidayTogglesJson", json(nullptr))) !=
      JsonFieldValue(after.value("holidayTogglesJson", json(nullptr))))
    parts.push_back("observed holidays changed");
  std::string out = "The agency's business calendar changed";
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i == 0 ? ": " : "; ") + parts[i];
  return out;
}

/// What a calendar change needs of an open request: who it is, what its clock is computed
/// from, and the dates it carries now.
struct OpenRequest {
  std::string id;
  json display_id;
  json requester_name;
  json status;
  json arrival_at;
  json events_text;  // the stored clock-event list (JSON text), or null
  json dates;        // each of clock::kClockDateFields → date text, or null
  std::int64_t clock_version = 0;
};

struct ClockMove {
  OpenRequest request;
  clock::RequestClock clock;
};

json StoredText(const db::Statement& row, int column) {
  return row.IsNull(column) ? json(nullptr) : json(row.Text(column));
}

/// Reads the agency's open requests, oldest first, one at a time, with only the columns a
/// recomputation uses: an agency keeps thousands open, and building whole records (request
/// text, clock state documents) for each cost more than computing their clocks. The status
/// column is indexed with the tenant, so the closed requests kept for years are never visited.
template <typename Visit>
Status ForEachOpenRequest(OpEnv& env, Visit&& visit) {
  static constexpr const char* kColumns[] = {"id",
                                             "displayId",
                                             "requesterName",
                                             "status",
                                             "arrivalAt",
                                             "clockEventsJson",
                                             "deemedReceiptDate",
                                             "initialResponseDue",
                                             "substantiveResponseDue",
                                             "appealWindowEnds",
                                             "clockVersion"};
  store::FieldScan scan;
  scan.model = &env.Model("Request");
  scan.tenant = env.caller.tenant_id;
  scan.fields.assign(std::begin(kColumns), std::end(kColumns));
  scan.in_field = "status";
  scan.in_values.assign(kOpenStatuses.begin(), kOpenStatuses.end());
  return store::ForEachRow(env.models.db(), scan, [&](const db::Statement& statement) -> Status {
    OpenRequest request;
    request.id = statement.Text(0);
    request.display_id = StoredText(statement, 1);
    request.requester_name = StoredText(statement, 2);
    request.status = StoredText(statement, 3);
    request.arrival_at = StoredText(statement, 4);
    request.events_text = StoredText(statement, 5);
    request.dates = json::object();
    for (int i = 0; i < 4; ++i)
      request.dates[clock::kClockDateFields[i]] = StoredText(statement, 6 + i);
    request.clock_version = statement.IsNull(10) ? 0 : statement.Int(10);
    return visit(std::move(request));
  });
}

/// Open requests whose clock under `tenant` differs from what they carry. A request whose
/// arrival or events cannot be read keeps its dates (it is reported, not guessed at). The
/// agency's calendar is read once for all of them, and requests that arrived at the same
/// instant with the same events (a batch logged together, an import) share one computation.
Result<std::vector<ClockMove>> PlanMoves(OpEnv& env, const json& tenant, json& unreadable) {
  clock::AgencyClock agency = clock::AgencyClock::FromTenant(tenant);
  std::map<std::pair<std::string, std::string>, Result<clock::RequestClock>> computed;
  std::vector<ClockMove> moves;
  auto walked = ForEachOpenRequest(env, [&](OpenRequest&& request) -> Status {
    const std::string arrival =
        request.arrival_at.is_string() ? request.arrival_at.get<std::string>() : std::string();
    const std::string events_text =
        request.events_text.is_string() ? request.events_text.get<std::string>() : std::string();
    // Null and text are kept apart in the key: a null arrival is "none", not an empty text.
    auto key = std::make_pair((request.arrival_at.is_null() ? "n" : "t") + arrival,
                              (request.events_text.is_null() ? "n" : "t") + events_text);
    auto found = computed.find(key);
    if (found == computed.end()) {
      const json events = JsonFieldValue(request.events_text);
      found = computed
                  .emplace(std::move(key),
                           clock::ComputeRequestClock(agency, request.arrival_at,
                                                      events.is_null() ? json::array() : events))
                  .first;
    }
    const auto& clock = found->second;
    if (!clock) {
      unreadable.push_back(request.id);
      return Status::Ok();
    }
    if (request.dates == clock->dates) return Status::Ok();
    moves.push_back({std::move(request), *clock});
    return Status::Ok();
  });
  if (!walked) return walked.error();
  return moves;
}

json MoveSummary(const ClockMove& move) {
  return {{"requestId", move.request.id},
          {"displayId", move.request.display_id},
          {"requesterName", move.request.requester_name},
          {"status", move.request.status},
          {"before", move.request.dates},
          {"after", move.clock.dates}};
}

Result<json> UpdateBusinessCalendar(OpEnv& env, const json& args) {
  auto fields = ReadCalendarFields(args);
  if (!fields) return fields.error();
  const bool preview = args.value("preview", json(false)) == json(true);
  auto stored = LoadOwnTenant(env);
  if (!stored) return stored.error();
  json changed_tenant = *stored;
  for (const auto& [key, value] : fields->items()) changed_tenant[key] = value;
  const std::string reason = DescribeChange(*stored, changed_tenant);

  json unreadable = json::array();
  auto moves = PlanMoves(env, changed_tenant, unreadable);
  if (!moves) return moves.error();
  json listed = json::array();
  for (const auto& move : *moves) listed.push_back(MoveSummary(move));
  json answer = {
      {"preview", preview}, {"reason", reason}, {"moved", listed}, {"unreadable", unreadable}};
  if (preview) return json(answer.dump());

  json update = *fields;
  update["id"] = env.caller.tenant_id;
  if (auto saved = env.models.Update(env.Model("Tenant"), env.caller.tenant_id, update); !saved)
    return saved.error();
  for (const auto& move : *moves) {
    const std::string& id = move.request.id;
    json record = {{"id", id}};
    PutServerClock(record, move.clock);
    record["clockVersion"] = move.request.clock_version + 1;
    auto updated = env.models.Update(env.Model("Request"), env.caller.tenant_id, record);
    if (!updated) return updated.error();
    AuditEntry entry;
    entry.type = "clock.recomputed";
    entry.request_id = id;
    entry.desk = false;  // one agency-wide notice below instead of one per request
    entry.payload = {
        {"reason", reason}, {"before", move.request.dates}, {"after", move.clock.dates}};
    if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  }
  AuditEntry entry;
  entry.type = "calendar.changed";
  entry.payload = {{"reason", reason}, {"fields", *fields}, {"movedRequests", listed.size()}};
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  return json(answer.dump());
}

}  // namespace

void RegisterCalendarOps(OpRegistry& registry) {
  registry.Add("updateBusinessCalendar", UpdateBusinessCalendar);
}

}  // namespace tavrimo::ops
