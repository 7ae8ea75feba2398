// Review: the suggestions on a file and the logged preview or review copy of its bytes.

#include <algorithm>

#include "ops/audit.h"
#include "ops/feature_ops.h"
#include "ops/file_read_url.h"
#include "ops/op_helpers.h"
#include "ops/suggestion_ops.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

constexpr std::chrono::seconds kRenderLifetime = std::chrono::minutes(5);

std::string Text(const json& record, const char* field) {
  auto it = record.find(field);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

/// A member limited to some departments sees only the files of those departments' work.
Status RequireFileInScope(OpEnv& env, const json& file) {
  if (env.caller.dept_scope.empty()) return Status();
  const std::string order_id = Text(file, "workOrderId");
  if (!order_id.empty()) {
    auto order = LoadInTenant(env, "WorkOrder", order_id);
    if (!order) return order.error();
    const std::string dept = Text(*order, "deptId");
    const auto& scope = env.caller.dept_scope;
    if (std::find(scope.begin(), scope.end(), dept) != scope.end()) return Status();
  }
  return Error::Forbidden("this file belongs to another department's work");
}

/// The address of a file's stored bytes for a reviewer to look at, valid for a few minutes.
/// Every address handed out is recorded as a view or a download of the file. This server keeps
/// no stamped rendering of its own, so the answer says plainly that the original is shown.
Result<json> GetFileRenderUrl(OpEnv& env, const json& args) {
  const std::string kind = TextArg(args, "renderKind");
  if (kind != "preview" && kind != "download")
    return Error::InvalidArgument("renderKind must be preview or download");
  const std::string id = TextArg(args, "fileNodeId");
  auto file = LoadInTenant(env, "FileNode", id);
  if (!file) return file.error();
  if (auto s = RequireFileInScope(env, *file); !s) return s.error();
  auto url = IssueFileReadUrl(
      env, id, kind == "preview" ? ReadUrlUse::kPreview : ReadUrlUse::kDownload, kRenderLifetime);
  if (!url) return url.error();
  const std::string content_type = Text(*file, "contentType");
  AuditEntry entry{kind == "preview" ? "file.viewed" : "file.downloaded",
                   Text(*file, "requestId"),
                   Text(*file, "workOrderId"),
                   id,
                   "",
                   {{"renderKind", kind}, {"expiresIn", kRenderLifetime.count()}},
                   false};
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  const json answer = {
      {"url", *url},
      {"contentType", content_type.empty() ? "application/octet-stream" : content_type},
      {"watermarked", false},
      {"expiresIn", kRenderLifetime.count()},
      {"warning", "original-file"}};
  return json(answer.dump());
}

}  // namespace

void RegisterReviewOps(OpRegistry& registry) {
  registry.Add("getFileRenderUrl", GetFileRenderUrl);
  RegisterSuggestionOps(registry);
}

}  // namespace tavrimo::ops
