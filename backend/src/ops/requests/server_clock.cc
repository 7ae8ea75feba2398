/*
 * Works out a request's deadlines from the agency's record and holds client values against them.
 * The clock that ServerClock returns is the input of the other two functions: CheckClientClock
 * compares it with what was sent, and PutServerClock copies it onto a record in memory, storing
 * nothing itself.
 */
#include "ops/requests/server_clock.h"

#include <string>

namespace tavrimo::ops {

using json = nlohmann::json;

Result<clock::RequestClock> ServerClock(OpEnv& env, const json& arrival_at, const json& events) {
  auto tenant = env.models.Get(env.Model("Tenant"), env.caller.tenant_id, env.caller.tenant_id);
  if (!tenant) return tenant.error();
  // A missing agency record is no error here: the clock is then computed from a null record.
  return clock::ComputeRequestClock(*tenant ? **tenant : json(nullptr), arrival_at, events);
}

Status CheckClientClock(const json& args, const clock::RequestClock& server) {
  if (auto sent = args.find("clockStateJson"); sent != args.end() && !sent->is_null()) {
    const json claimed =
        sent->is_string() ? json::parse(sent->get<std::string>(), nullptr, false) : *sent;
    if (claimed != server.state) {
      return Error::InvalidArgument(
          "clock state does not match the deadlines computed by the server");
    }
  }
  for (const char* field : clock::kClockDateFields) {
    const auto sent = args.find(field);
    // An absent field claims nothing, but a null one is compared, so null against a server date is
    // refused. The const lookup needs every listed field to exist in `server.dates`.
    if (sent == args.end() || *sent == server.dates[field]) continue;
    const json& ours = server.dates[field];
    return Error::InvalidArgument(std::string(field) + " " +
                                  (sent->is_string() ? sent->get<std::string>() : "null") +
                                  " does not match the deadlines computed by the server (" +
                                  (ours.is_string() ? ours.get<std::string>() : "none") + ")");
  }
  return Status::Ok();
}

void PutServerClock(json& record, const clock::RequestClock& server) {
  record["clockStateJson"] = server.state.dump();
  // A date that is null in the server's clock overwrites an earlier one on the record.
  for (const char* field : clock::kClockDateFields) record[field] = server.dates[field];
}

}  // namespace tavrimo::ops
