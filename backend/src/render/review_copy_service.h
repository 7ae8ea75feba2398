#pragma once
// Stamped review copies kept in the object store for a few minutes: the original is read from
// the store, stamped, and written under review-copies/<random>.<pdf|png> in the same agency's
// space. Copies older than their lifetime are removed whenever that agency asks for another
// one. At most a few copies are drawn at once; a request beyond that is turned away at once
// (the reviewer tries again) rather than queued behind a long document.

#include <atomic>
#include <memory>

#include "objects/object_store.h"
#include "ports/review_copy.h"
#include "render/stamped_copy.h"

namespace tavrimo::render {

class ReviewCopyService : public ops::ReviewCopyRenderer {
 public:
  explicit ReviewCopyService(std::shared_ptr<objects::ObjectStore> objects, StampLimits limits = {},
                             int max_at_once = 2);

  ops::ReviewCopyKind KindOf(std::string_view content_type) const override;
  Result<ops::ReviewCopy> Render(const ops::ReviewCopyRequest& request) override;

 private:
  /// Removes the agency's copies whose lifetime (plus a margin) is over.
  void RemoveExpiredCopies(const std::string& tenant_id, std::chrono::seconds keep_for);

  std::shared_ptr<objects::ObjectStore> objects_;
  StampLimits limits_;
  int max_at_once_;
  std::atomic<int> drawing_{0};
};

/// Folder of the stamped copies in an agency's object space.
inline constexpr std::string_view kReviewCopyFolder = "review-copies";

}  // namespace tavrimo::render
