/*
 * Makes a stamped review copy of a stored file and puts it back in the same tenant's object space.
 * KindOf sorts content types into kinds, and Render acts on the kind given in its request: it
 * takes a slot, clears expired copies, reads the original, draws in a child process and stores the
 * answer. Reading and storing happen in the parent; the child's function just returns bytes or an
 * error. The atomic drawing_ is shared by concurrent Render calls and limits how many draw at
 * once.
 */
#include "render/review_copy_service.h"

#include <filesystem>
#include <system_error>

#include "objects/object_key.h"
#include "render/email_page.h"
#include "render/office_conversion.h"
#include "sandbox/child_process.h"
#include "store/ids.h"

namespace tavrimo::render {
namespace {

/// Counts one copy being drawn for as long as it lives.
class DrawingSlot {
 public:
  DrawingSlot(std::atomic<int>& drawing, int max_at_once) : drawing_(drawing) {
    // fetch_add returns the count before this one, so with a maximum of 2 the callers that see 0
    // or 1 get a slot and one that sees 2 does not.
    taken_ = drawing_.fetch_add(1) < max_at_once;
  }
  // A refused slot was counted as well, so the count is taken back whether or not taken_ is true.
  ~DrawingSlot() { drawing_.fetch_sub(1); }
  DrawingSlot(const DrawingSlot&) = delete;
  DrawingSlot& operator=(const DrawingSlot&) = delete;
  bool taken() const { return taken_; }

 private:
  // A reference to the service's counter, which must outlive the slot.
  std::atomic<int>& drawing_;
  bool taken_ = false;
};

}  // namespace

ReviewCopyService::ReviewCopyService(std::shared_ptr<objects::ObjectStore> objects,
                                     StampLimits limits, int max_at_once)
    : objects_(std::move(objects)), limits_(limits), max_at_once_(max_at_once) {}

ops::ReviewCopyKind ReviewCopyService::KindOf(std::string_view content_type) const {
  if (content_type == "application/pdf") return ops::ReviewCopyKind::kPdf;
  if (content_type == "text/plain" || content_type == "text/csv" ||
      content_type == "application/json")
    return ops::ReviewCopyKind::kText;
  if (content_type == "message/rfc822") return ops::ReviewCopyKind::kEmail;
  // Without an installed converter an Office type falls through to the image test, so no kOffice
  // copy is offered that could not be made.
  if (!OfficeExtensionFor(content_type).empty() && !OfficeConverterPath().empty())
    return ops::ReviewCopyKind::kOffice;
  if (CanReadImageType(content_type)) return ops::ReviewCopyKind::kImage;
  return ops::ReviewCopyKind::kNone;
}

Result<ops::ReviewCopy> ReviewCopyService::Render(const ops::ReviewCopyRequest& request) {
  if (request.kind == ops::ReviewCopyKind::kNone)
    return Error::InvalidArgument("no review copy is made for this kind of file");
  // Held until Render returns, so the error returns below also free the slot.
  DrawingSlot slot(drawing_, max_at_once_);
  if (!slot.taken())
    return Error::Conflict("the server is busy making other review copies; try again shortly");
  RemoveExpiredCopies(request.tenant_id, request.keep_for);

  auto original = objects_->Read(request.tenant_id, request.source_key);
  if (!original) return original.error();
  // This is measured on the bytes already read; an original of exactly the limit is still
  // accepted.
  if (original->bytes.size() > limits_.max_source_bytes)
    return Error::InvalidArgument("the file is too large for a review copy");
  const bool pdf = request.kind != ops::ReviewCopyKind::kImage;
  // The converter works in a folder of its own, removed here even when the child is killed.
  std::optional<ScratchFolder> scratch;
  if (request.kind == ops::ReviewCopyKind::kOffice) {
    auto made = ScratchFolder::Make("tavrimo-office-");
    if (!made) return made.error();
    // emplace builds the folder by move construction, as ScratchFolder has no assignment.
    scratch.emplace(std::move(*made));
  }
  // Empty for kinds other than Office, where it is not used.
  const std::string extension(OfficeExtensionFor(request.content_type));
  // The original is untrusted: it is drawn in a child process that is stopped at the time limit.
  sandbox::ChildLimits child;
  child.wall_time = limits_.max_time;
  child.cpu_time = limits_.max_time;
  child.memory_bytes = limits_.max_memory_bytes;
  // The result has two layers: the outer one tells whether the child ran to an answer, the inner
  // one whether the drawing succeeded. Both are checked before the bytes are used.
  auto drawn = sandbox::RunInChild(
      [&]() -> sandbox::ChildAnswer {
        switch (request.kind) {
          case ops::ReviewCopyKind::kPdf:
            return StampPdf(original->bytes, request.stamp_line, limits_);
          case ops::ReviewCopyKind::kText:
            return StampText(original->bytes, request.stamp_line, limits_);
          case ops::ReviewCopyKind::kEmail: {
            auto text = EmailPageText(original->bytes);
            if (!text) return text.error();
            return StampText(*text, request.stamp_line, limits_);
          }
          case ops::ReviewCopyKind::kOffice: {
            // A little of the time is kept for stamping the converted pages.
            const auto convert_time = limits_.max_time - limits_.max_time / 4;
            // With the default 60 seconds, convert_time is 60 - 60 / 4 = 45, leaving 15. The
            // division is in whole seconds, so a limit of 5 gives 5 - 1 = 4.
            auto converted =
                ConvertOfficeToPdf(original->bytes, extension, scratch->path(), convert_time);
            if (!converted) return converted.error();
            return StampPdf(*converted, request.stamp_line, limits_);
          }
          // Handles kImage; kNone was turned away at the top of Render.
          default:
            return StampImage(original->bytes, request.stamp_line, limits_);
        }
      },
      child, "drawing the review copy");
  if (!drawn) return drawn.error();
  auto& stamped = *drawn;
  if (!stamped) return stamped.error();

  ops::ReviewCopy copy;
  copy.content_type = pdf ? "application/pdf" : "image/png";
  copy.object_key =
      std::string(kReviewCopyFolder) + "/" + store::RandomHex(16) + (pdf ? ".pdf" : ".png");
  auto stored = objects_->Put(request.tenant_id, copy.object_key, *stamped, copy.content_type);
  if (!stored) return stored.error();
  return copy;
}

void ReviewCopyService::RemoveExpiredCopies(const std::string& tenant_id,
                                            std::chrono::seconds keep_for) {
  namespace fs = std::filesystem;
  // The tenant id leads to a folder on disk, so an id that fails validation ends the clean-up
  // before any path is built. Render goes on regardless, since this method reports nothing.
  if (!objects::ValidateTenantId(tenant_id).ok()) return;
  // BytesPath answers for a single object, so a made-up name is passed and its parent taken to
  // reach the folder.
  const fs::path folder =
      objects_->BytesPath(tenant_id, std::string(kReviewCopyFolder) + "/probe").parent_path();
  // Uses the file clock so that it compares directly with last_write_time. With keep_for at 300
  // seconds, a copy becomes removable 360 seconds after it was written.
  const auto cutoff = fs::file_time_type::clock::now() - keep_for - std::chrono::minutes(1);
  std::error_code ec;
  // A folder that does not exist yet sets ec and the loop body never runs; an error while
  // advancing ends the loop without throwing.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.') continue;  // the store's own temporary files
    std::error_code time_ec;
    const auto written = fs::last_write_time(it->path(), time_ec);
    // A file whose time cannot be read, perhaps because a concurrent request has just deleted it,
    // is skipped.
    if (time_ec || written > cutoff) continue;
    (void)objects_->Delete(tenant_id, std::string(kReviewCopyFolder) + "/" + name);
  }
}

}  // namespace tavrimo::render
