// Review: the suggestions on a file and the logged, stamped review copy of its bytes.

#include <date/tz.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "clock/request_clock.h"
#include "ops/files/file_read_url.h"
#include "ops/registrations.h"
#include "ops/review/preview_types.h"
#include "ops/shared/audit.h"
#include "ops/shared/op_helpers.h"
#include "ports/review_copy.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

constexpr std::chrono::seconds kRenderLifetime = std::chrono::minutes(5);

/// A member limited to some departments sees only the files of those departments' work.
Status RequireFileInScope(OpEnv& env, const json& file) {
  if (env.caller.dept_scope.empty()) return Status();
  const std::string order_id = TextArg(file, "workOrderId");
  if (!order_id.empty()) {
    auto order = LoadInTenant(env, "WorkOrder", order_id);
    if (!order) return order.error();
    const std::string dept = TextArg(*order, "deptId");
    const auto& scope = env.caller.dept_scope;
    if (std::find(scope.begin(), scope.end(), dept) != scope.end()) return Status();
  }
  return Error::Forbidden("this file belongs to another department's work");
}

/// Who is looking, as written on the copy: the member's display name, else their e-mail, else
/// their sign-in name. Control characters are dropped and the text is kept short.
Result<std::string> ViewerName(OpEnv& env) {
  store::ListRequest request;
  request.model = &env.Model("Membership");
  request.key_field = "userId";
  request.key_value = env.caller.user_id;
  request.limit = 1;
  auto page = env.models.List(env.caller.tenant_id, request);
  if (!page) return page.error();
  std::string name;
  if (!page->items.empty()) {
    name = Trimmed(TextArg(page->items[0], "displayName"));
    if (name.empty()) name = Trimmed(TextArg(page->items[0], "email"));
  }
  if (name.empty()) name = env.caller.user_id;
  std::string clean;
  for (char c : name) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) clean += c;
  }
  return CutUtf8(clean, 80);
}

/// "2026-03-04 09:15 EST": now, on the agency's wall clock.
std::string StampTime(const json& tenant) {
  const std::string zone = clock::TenantTimeZone(tenant);
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  try {
    return date::format("%Y-%m-%d %H:%M %Z", date::make_zoned(zone, now));
  } catch (const std::exception&) {
    return date::format("%Y-%m-%d %H:%M UTC", now);
  }
}

/// What the first store step learns about the file and the caller.
struct RenderPlan {
  std::string request_id;
  std::string work_order_id;
  std::string content_type;  // as stored, parameters kept
  std::string source_key;
  ReviewCopyKind kind = ReviewCopyKind::kNone;
  std::string stamp_line;
};

Result<RenderPlan> PlanRender(OpEnv& env, const std::string& id,
                              const ReviewCopyRenderer* renderer) {
  auto file = LoadInTenant(env, "FileNode", id);
  if (!file) return file.error();
  if (auto s = RequireFileInScope(env, *file); !s) return s.error();
  auto readable = LoadReadableFile(env, id);
  if (!readable) return readable.error();
  RenderPlan plan;
  plan.request_id = TextArg(*file, "requestId");
  plan.work_order_id = TextArg(*file, "workOrderId");
  plan.content_type = TextArg(*file, "contentType");
  plan.source_key = readable->object_key;
  auto tenant = LoadInTenant(env, "Tenant", env.caller.tenant_id);
  const json tenant_record = tenant ? *tenant : json::object();
  const std::string type = BareContentType(plan.content_type);
  if (renderer != nullptr && IsPreviewType(type, tenant_record)) plan.kind = renderer->KindOf(type);
  if (plan.kind == ReviewCopyKind::kNone) return plan;
  auto viewer = ViewerName(env);
  if (!viewer) return viewer.error();
  plan.stamp_line = ReviewStampLine(*viewer, StampTime(tenant_record), env.caller.client_address);
  return plan;
}

/// Records the view or download; every address handed out is on the record.
Status RecordRender(OpEnv& env, const std::string& id, const RenderPlan& plan,
                    const std::string& kind, bool watermarked) {
  AuditEntry entry{
      kind == "preview" ? "file.viewed" : "file.downloaded",
      plan.request_id,
      plan.work_order_id,
      id,
      "",
      {{"renderKind", kind}, {"expiresIn", kRenderLifetime.count()}, {"watermarked", watermarked}},
      false};
  if (!env.caller.client_address.empty())
    entry.payload["clientAddress"] = env.caller.client_address;
  return WriteAudit(env.models, env.caller, entry, env.desk_events);
}

json Answer(const std::string& url, const std::string& content_type, bool watermarked,
            const std::string& warning) {
  json answer = {{"contentType", content_type}, {"watermarked", watermarked}};
  if (!url.empty()) {
    answer["url"] = url;
    answer["expiresIn"] = kRenderLifetime.count();
  }
  if (!warning.empty()) answer["warning"] = warning;
  return json(answer.dump());
}

/// A short-lived address of a stamped copy of a file's bytes for a reviewer: a PDF with the
/// stamp on every page (of a PDF, or of a plain text set on pages), or a PNG of a stamped
/// picture, drawn with no store lock held. Every
/// address handed out is recorded as a view or a download. Types without a stamped copy are
/// not previewed ("preview-unavailable"); their download is the original, said plainly
/// ("original-file"), so that a reviewer can still open a word-processing file or a mailbox.
Result<json> GetFileRenderUrl(StagedEnv& env, const json& args) {
  const std::string kind = TextArg(args, "renderKind");
  if (kind != "preview" && kind != "download")
    return Error::InvalidArgument("renderKind must be preview or download");
  const std::string id = TextArg(args, "fileNodeId");
  ReviewCopyRenderer* renderer = env.services.review_copies;
  const ReadUrlUse use = kind == "preview" ? ReadUrlUse::kPreview : ReadUrlUse::kDownload;

  RenderPlan plan;
  auto planned = env.transact([&](OpEnv& op) -> Result<json> {
    auto made = PlanRender(op, id, renderer);
    if (!made) return made.error();
    plan = std::move(*made);
    return json(nullptr);
  });
  if (!planned) return planned.error();

  std::optional<ReviewCopy> copy;
  // A copy these bytes can never give (damaged, too long, not convertible), as against one the
  // server is merely too busy to draw right now.
  bool unconvertible = false;
  if (plan.kind != ReviewCopyKind::kNone) {
    ReviewCopyRequest request{
        env.caller.tenant_id, plan.source_key, plan.kind,
        plan.stamp_line,      kRenderLifetime, BareContentType(plan.content_type)};
    auto made = renderer->Render(request);
    if (made) {
      copy = std::move(*made);
    } else if (made.error().code == ErrorCode::kIOError ||
               made.error().code == ErrorCode::kInternal) {
      return made.error();
    } else {
      unconvertible = made.error().code == ErrorCode::kInvalidArgument;
    }
  }
  // Office files and e-mails were always downloadable as they are; one that cannot be
  // converted still is.
  const bool original_download =
      kind == "download" && (plan.kind == ReviewCopyKind::kNone ||
                             (unconvertible && (plan.kind == ReviewCopyKind::kOffice ||
                                                plan.kind == ReviewCopyKind::kEmail)));

  return env.transact([&](OpEnv& op) -> Result<json> {
    if (copy) {
      auto url =
          IssueReviewCopyUrl(op, id, copy->object_key, copy->content_type, use, kRenderLifetime);
      if (!url) return url.error();
      if (auto s = RecordRender(op, id, plan, kind, true); !s) return s.error();
      return Answer(*url, copy->content_type, true, "");
    }
    if (!original_download) {
      // Nothing is shown, so nothing is recorded; the quarantine and agency checks still ran.
      return Answer("", "application/pdf", false,
                    unconvertible ? "preview-failed" : "preview-unavailable");
    }
    auto url = IssueFileReadUrl(op, id, use, kRenderLifetime);
    if (!url) return url.error();
    if (auto s = RecordRender(op, id, plan, kind, false); !s) return s.error();
    const std::string type =
        plan.content_type.empty() ? "application/octet-stream" : plan.content_type;
    return Answer(*url, type, false, "original-file");
  });
}

}  // namespace

void RegisterReviewOps(OpRegistry& registry) {
  registry.AddStaged("getFileRenderUrl", GetFileRenderUrl);
}

}  // namespace tavrimo::ops
