// An appeal the requester wins sends the request's decided files back to review, once per
// appeal: each returns to internal_pending_review tagged with the appeal that reopened it, and
// the corrected release that follows is assembled from the new decisions.

#include <set>

#include "ops/audit.h"
#include "ops/op_helpers.h"
#include "ops/release_ops.h"

namespace tavrimo::ops {

using json = nlohmann::json;

namespace {

// A missing key, a non-text value and a record that is not an object all read as empty text, so
// callers compare without checking types first.
std::string Field(const json& record, const char* key) {
  const auto it = record.find(key);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The appeal is loaded within the caller's tenant first; every rule about the file is left to
// RequeueFileForAppeal.
Result<json> RequeueOnAppeal(OpEnv& env, const json& args) {
  auto appeal = LoadInTenant(env, "Appeal", TextArg(args, "appealId"));
  if (!appeal) return appeal.error();
  if (auto s = RequeueFileForAppeal(env, *appeal, TextArg(args, "fileId")); !s) return s.error();
  return json(true);
}

}  // namespace

// A "remanded" appeal reopens files whatever its kind. A "determined" one does so for "reversed"
// or "partial", so "affirmed" or a missing kind gives false.
bool AppealReopensFiles(const json& appeal) {
  const std::string status = Field(appeal, "status");
  const std::string kind = Field(appeal, "determinationKind");
  return status == "remanded" ||
         (status == "determined" && (kind == "reversed" || kind == "partial"));
}

// The order of checks matters: the appeal's outcome, then the file's request, then a repeat call,
// then the file's state.
Status RequeueFileForAppeal(OpEnv& env, const json& appeal, const std::string& file_id) {
  static const std::set<std::string> kDecided = {"cleared", "redacted", "withheld",
                                                 "locked_internal"};
  const std::string appeal_id = Field(appeal, "id");
  if (!AppealReopensFiles(appeal))
    return Error::InvalidArgument(
        "only an appeal decided for the requester (or sent back) "
        "reopens files");
  auto file = LoadInTenant(env, "FileNode", file_id);
  if (!file) return file.error();
  if (Field(*file, "requestId") != Field(appeal, "requestId"))
    return Error::InvalidArgument("the file belongs to another request");
  const std::string state = Field(*file, "state");
  // This must come before the kDecided test, since a reopened file is no longer in a decided state
  // and a repeat call would be refused. Returning here also avoids a second audit entry.
  if (state == "internal_pending_review" && Field(*file, "reopenedByAppealId") == appeal_id)
    return Status::Ok();  // already reopened by this appeal
  if (kDecided.count(state) == 0)
    return Error::InvalidArgument("only a decided file can be reopened (this one is " +
                                  (state.empty() ? std::string("undecided") : state) + ")");
  // The state and the appeal's id are written together, because the repeat check above needs both
  // to match.
  auto updated = env.models.Update(
      env.Model("FileNode"), env.caller.tenant_id,
      {{"id", file_id}, {"state", "internal_pending_review"}, {"reopenedByAppealId", appeal_id}});
  if (!updated) return updated.error();
  AuditEntry entry;
  entry.type = "file.reopened-on-appeal";
  entry.request_id = Field(appeal, "requestId");
  entry.file_node_id = file_id;
  entry.appeal_id = appeal_id;
  // "from" keeps the decision that the update has just replaced, for example "withheld".
  entry.payload = {{"from", state}, {"name", Field(*file, "name")}};
  return WriteAudit(env.models, env.caller, entry, env.desk_events);
}

void RegisterAppealOps(OpRegistry& registry) { registry.Add("requeueOnAppeal", RequeueOnAppeal); }

}  // namespace tavrimo::ops
