// Legal holds on a request or on one file: while one is in place the files may not be deleted
// or cleaned up by retention. Placing and lifting are recorded in the activity history.

#include "ops/registrations.h"
#include "ops/shared/audit.h"
#include "ops/shared/op_helpers.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

Result<json> SetRequestLegalHold(OpEnv& env, const json& args) {
  const std::string id = args["requestId"];
  const bool hold = args["hold"];
  auto request = LoadInTenant(env, "Request", id);
  if (!request) return request.error();
  const json stored = (*request)["legalHold"];
  const bool held = stored.is_boolean() && stored.get<bool>();
  if (held == hold) return json(true);  // already so: nothing changes, nothing to record
  auto updated = env.models.Update(env.Model("Request"), env.caller.tenant_id,
                                   {{"id", id}, {"legalHold", hold}});
  if (!updated) return updated.error();
  AuditEntry entry;
  entry.type = hold ? "hold.placed" : "hold.lifted";
  entry.request_id = id;
  entry.payload = {{"scope", "request"},
                   {"displayId", (*request).value("displayId", json(nullptr))}};
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  return json(true);
}

/// A hold on one file: kept whatever happens to its request. A file whose bytes were already
/// deleted cannot be held any more (there is nothing left to keep).
Result<json> SetFileNodeLegalHold(OpEnv& env, const json& args) {
  const std::string id = args["fileId"];
  const bool hold = args["hold"];
  auto file = LoadInTenant(env, "FileNode", id);
  if (!file) return file.error();
  const json stored = (*file)["legalHold"];
  const bool held = stored.is_boolean() && stored.get<bool>();
  if (held == hold) return json(true);
  if (hold && file->contains("purgedAt") && !(*file)["purgedAt"].is_null())
    return Error::InvalidArgument("this file's contents were already deleted");
  auto updated = env.models.Update(env.Model("FileNode"), env.caller.tenant_id,
                                   {{"id", id}, {"legalHold", hold}});
  if (!updated) return updated.error();
  AuditEntry entry;
  entry.type = hold ? "hold.placed" : "hold.lifted";
  entry.request_id = file->value("requestId", "");
  entry.file_node_id = id;
  entry.payload = {{"scope", "file"}, {"name", file->value("name", json(nullptr))}};
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  return json(true);
}

}  // namespace

void RegisterHoldOps(OpRegistry& registry) {
  registry.Add("setRequestLegalHold", SetRequestLegalHold);
  registry.Add("setFileNodeLegalHold", SetFileNodeLegalHold);
}

}  // namespace tavrimo::ops
