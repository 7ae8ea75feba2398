// An appeal the requester wins sends the request's decided files back to review, once per
// appeal: each returns to internal_pending_review tagged with the appeal that reopened it, and
// the corrected release that follows is assembled from the new decisions.

#include <set>

#include "ops/registrations.h"
#include "ops/release/release_ops.h"
#include "ops/shared/audit.h"
#include "ops/shared/op_helpers.h"

namespace tavrimo::ops {

using json = nlohmann::json;

namespace {

// Both ids come from the arguments. A missing one reads as empty text and goes through the same
// tenant lookup as any other id.
Result<json> RequeueOnAppeal(OpEnv& env, const json& args) {
  auto appeal = LoadInTenant(env, "Appeal", TextArg(args, "appealId"));
  if (!appeal) return appeal.error();
  if (auto s = RequeueFileForAppeal(env, *appeal, TextArg(args, "fileId")); !s) return s.error();
  return json(true);
}

}  // namespace

// Shared by the single-file operation and the guest determination, so both agree on which outcomes
// reopen files. For example, "determined" with "partial" gives true, and "determined" with
// "affirmed" gives false.
bool AppealReopensFiles(const json& appeal) {
  const std::string status = TextArg(appeal, "status");
  const std::string kind = TextArg(appeal, "determinationKind");
  return status == "remanded" ||
         (status == "determined" && (kind == "reversed" || kind == "partial"));
}

// Reopens one file, and refuses unless the appeal's outcome allows it and the file is on the same
// request. Callers looping over a request's files must skip undecided ones, because those return
// an error here.
Status RequeueFileForAppeal(OpEnv& env, const json& appeal, const std::string& file_id) {
  static const std::set<std::string> kDecided = {"cleared", "redacted", "withheld",
                                                 "locked_internal"};
  const std::string appeal_id = TextArg(appeal, "id");
  if (!AppealReopensFiles(appeal))
    return Error::InvalidArgument(
        "only an appeal decided for the requester (or sent back) "
        "reopens files");
  auto file = LoadInTenant(env, "FileNode", file_id);
  if (!file) return file.error();
  if (TextArg(*file, "requestId") != TextArg(appeal, "requestId"))
    return Error::InvalidArgument("the file belongs to another request");
  const std::string state = TextArg(*file, "state");
  // A file reopened by a different appeal does not match and falls through to the refusal below,
  // because it is still waiting for review.
  if (state == "internal_pending_review" && TextArg(*file, "reopenedByAppealId") == appeal_id)
    return Status::Ok();  // already reopened by this appeal
  if (kDecided.count(state) == 0)
    return Error::InvalidArgument("only a decided file can be reopened (this one is " +
                                  (state.empty() ? std::string("undecided") : state) + ")");
  // Only these fields are named in the update; the tag is what makes a repeat call for this appeal
  // succeed without writing.
  auto updated = env.models.Update(
      env.Model("FileNode"), env.caller.tenant_id,
      {{"id", file_id}, {"state", "internal_pending_review"}, {"reopenedByAppealId", appeal_id}});
  if (!updated) return updated.error();
  AuditEntry entry;
  entry.type = "file.reopened-on-appeal";
  entry.request_id = TextArg(appeal, "requestId");
  entry.file_node_id = file_id;
  entry.appeal_id = appeal_id;
  // The old state is taken from the copy read before the update, so the entry shows which decision
  // was undone.
  entry.payload = {{"from", state}, {"name", TextArg(*file, "name")}};
  return WriteAudit(env.models, env.caller, entry, env.desk_events);
}

void RegisterAppealOps(OpRegistry& registry) { registry.Add("requeueOnAppeal", RequeueOnAppeal); }

}  // namespace tavrimo::ops
