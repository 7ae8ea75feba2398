/*
 * Stores a new request together with its clock, requester profile, audit events and file records.
 * RecordIntake checks the two JSON lists first, then builds the request in `input`, a copy of the
 * sent fields in which the server's own values replace what was sent. The requester is linked
 * before the request is created because the request carries the profile's id; the audit event and
 * files come after because they need the request's id. Nothing is undone here: an error can follow
 * earlier writes, so the caller must drop its transaction when one is returned.
 */
#include "ops/intake/intake_record.h"

#include <string>

#include "core/ascii.h"
#include "ops/requests/display_numbers.h"
#include "ops/requests/server_clock.h"
#include "ops/shared/audit.h"
#include "ops/shared/op_helpers.h"
#include "ops/shared/record_dates.h"
#include "store/ids.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

/// A `…Json` argument as a document: parsed text or the value itself; `fallback` when absent or
/// null.
Result<json> JsonArgument(const json& fields, const char* key, json fallback) {
  const auto found = fields.find(key);
  if (found == fields.end() || found->is_null()) return fallback;
  if (!found->is_string()) return *found;
  // With exceptions turned off, malformed text gives a discarded value, which becomes an ordinary
  // error below. Whether the result is a list is left to the caller.
  json parsed = json::parse(found->get<std::string>(), nullptr, false);
  if (parsed.is_discarded()) return Error::InvalidArgument(std::string(key) + " is not JSON text");
  return parsed;
}

/// Writes the audit event a plain record write of `model` would have written.
Status AuditRecordWrite(OpEnv& env, const char* verb, const json& record, const json& fields) {
  AuditEntry entry;
  entry.type = std::string("record.") + verb;
  // `fields` holds the names of the fields written, not their values.
  entry.payload = {{"model", "Requester"}, {"id", record.value("id", "")}, {"fields", fields}};
  entry.desk = false;
  return WriteAudit(env.models, env.caller, entry, env.desk_events);
}

/// The id of the agency's requester profile for `email` after counting this request on it:
/// the existing profile gets one more request and the later of its last request and
/// `arrival_at` (instants compared as text); without one a new profile is created.
Result<std::string> LinkRequester(OpEnv& env, const std::string& email, const json& fields,
                                  const std::string& arrival_at) {
  // The lookup is an exact match, so `email` must arrive trimmed and lower-cased, the form in
  // which new profiles are stored below.
  store::ListRequest lookup;
  lookup.model = &env.Model("Requester");
  lookup.filter = {{"email", {{"eq", email}}}};
  lookup.limit = store::kMaxListLimit;
  auto found = env.models.List(env.caller.tenant_id, lookup);
  if (!found) return found.error();
  // If several profiles match, the first is used. A name or type sent with this request does not
  // change an existing profile.
  if (!found->items.empty()) {
    const json& existing = found->items.front();
    const json count = existing.value("requestCount", json(nullptr));
    const json last = existing.value("lastRequestAt", json(nullptr));
    // A missing or non-integer count is taken as 0 and becomes 1. An older letter entered late
    // does not move the last request back: with 2026-03-10T09:00:00Z stored and
    // 2026-03-04T15:00:00Z arriving, the stored value stays. Comparing as text gives time order
    // only while both instants are written in the same form.
    json changes = {
        {"id", existing["id"]},
        {"requestCount", (count.is_number_integer() ? count.get<std::int64_t>() : 0) + 1},
        {"lastRequestAt",
         last.is_string() && last.get<std::string>() > arrival_at ? last : json(arrival_at)}};
    auto updated = env.models.Update(env.Model("Requester"), env.caller.tenant_id, changes);
    if (!updated) return updated.error();
    if (auto s = AuditRecordWrite(env, "updated", *updated, {"requestCount", "lastRequestAt"}); !s)
      return s.error();
    return existing["id"].get<std::string>();
  }
  const json name = fields.value("requesterName", json(""));
  json profile = {{"tenantId", env.caller.tenant_id},
                  {"email", email},
                  {"displayName", Trimmed(name.is_string() ? name.get<std::string>() : "")},
                  {"requestCount", 1},
                  {"lastRequestAt", arrival_at}};
  // The type is left off the profile, not stored as null, when it is absent or not text.
  if (fields.value("requesterType", json(nullptr)).is_string())
    profile["requesterType"] = fields["requesterType"];
  auto created = env.models.Create(env.Model("Requester"), env.caller.tenant_id, profile);
  if (!created) return created.error();
  if (auto s = AuditRecordWrite(
          env, "created", *created,
          {"tenantId", "email", "displayName", "requesterType", "requestCount", "lastRequestAt"});
      !s) {
    return s.error();
  }
  return (*created)["id"].get<std::string>();
}

}  // namespace

// The order of the steps matters: both lists are parsed before the first write, and `fields` stays
// as sent so that the caller's clock values can be compared with the computed ones.
Result<json> RecordIntake(OpEnv& env, const json& fields) {
  auto files = JsonArgument(fields, "filesJson", json::array());
  if (!files) return files.error();
  if (!files->is_array()) return Error::InvalidArgument("filesJson must be a JSON list of files");
  auto events = JsonArgument(fields, "clockEventsJson", json::array());
  if (!events) return events.error();
  if (!events->is_array())
    return Error::InvalidArgument("clockEventsJson must be a JSON list of clock events");

  json input = fields;
  // The files become records of their own further down and are not a field of the request.
  input.erase("filesJson");
  input["tenantId"] = env.caller.tenant_id;
  input["status"] = "intake";  // a new request always starts at intake, whatever was sent
  // recordClockEvent compares its expected version with this number and adds one, so the first
  // event recorded after intake must expect 0 and leaves 1.
  input["clockVersion"] = 0;
  if (!input.contains("appealed")) input["appealed"] = false;

  const json arrival_at = input.value("arrivalAt", json(nullptr));
  if (auto s = CheckArrivalInstant(arrival_at); !s) return s.error();
  if (auto s = AssignDisplayId(env, input); !s) return s.error();
  auto clock = ServerClock(env, arrival_at, *events);
  if (!clock) return clock.error();
  // Compares against `fields`, not `input`, because the next step writes the server's clock into
  // `input`.
  if (auto s = CheckClientClock(fields, *clock); !s) return s.error();
  PutServerClock(input, *clock);
  // Stored as text even when no events were sent, in which case it is "[]"; recordClockEvent later
  // parses this text to see which events are new.
  input["clockEventsJson"] = events->dump();

  // An absent requesterId and one sent as null both read as null here; only contains() below tells
  // them apart.
  const json requester_id = input.value("requesterId", json(nullptr));
  const json email = input.value("requesterEmail", json(nullptr));
  // `requesterId` sent as null asks for no profile at all (a request brought in from another
  // system keeps its requester's name and e-mail on itself only).
  const bool no_profile = input.contains("requesterId") && requester_id.is_null();
  if (no_profile) {
    // Takes the null key out, so the request is created without a requesterId field.
    input.erase("requesterId");
  } else if (!requester_id.is_null()) {
    // A profile named by id is only checked. LinkRequester is not called on this path, so its
    // request count is not raised here.
    if (auto s = RequireInTenant(env, "Requester", requester_id); !s) return s.error();
  } else if (email.is_string() && !Trimmed(email.get<std::string>()).empty()) {
    // A profile needs a last-request instant, so the present time stands in when no arrival was
    // given.
    const std::string at = arrival_at.is_string() ? arrival_at.get<std::string>() : store::NowIso();
    auto linked = LinkRequester(env, AsciiLower(Trimmed(email.get<std::string>())), fields, at);
    if (!linked) return linked.error();
    input["requesterId"] = *linked;
  }

  auto created = env.models.Create(env.Model("Request"), env.caller.tenant_id, input);
  if (!created) return created.error();
  const std::string id = (*created)["id"];
  if (auto s = WriteAudit(env.models, env.caller,
                          {"request.created",
                           id,
                           "",
                           "",
                           "",
                           {{"displayId", input.value("displayId", json(nullptr))}}},
                          env.desk_events);
      !s) {
    return s.error();
  }

  // Stops at the first entry that fails, when earlier ones may already be stored. Messages count
  // entries from 1.
  for (std::size_t i = 0; i < files->size(); ++i) {
    const json& entry = (*files)[i];
    if (!entry.is_object())
      return Error::InvalidArgument("filesJson entry " + std::to_string(i + 1) + " is not a file");
    json node_args = {{"requestId", id}};
    // Only these keys are copied, so an entry cannot bring its own requestId or set other fields.
    // Absent keys stay absent.
    for (const char* key : {"name", "size", "contentType", "contentHash", "channel"}) {
      if (entry.contains(key)) node_args[key] = entry[key];
    }
    // A failure keeps its error code and gains the entry number in its message, so the sender can
    // tell which file was refused.
    auto node = CreateFileNodeRecord(env, node_args);
    if (!node)
      return Error{node.error().code,
                   "filesJson entry " + std::to_string(i + 1) + ": " + node.error().message};
  }
  return created;
}

}  // namespace tavrimo::ops
