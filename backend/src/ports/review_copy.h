#pragma once
// The stamped review copy of a stored file, as the review operations see it: a new PDF or PNG
// that shows the file with the viewer's name, the time and their network address on it. A copy
// is never a FileNode and never released; it lives in the object store for a few minutes only.

#include <chrono>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tavrimo::ops {

/// What kind of copy a file's bytes can be turned into.
enum class ReviewCopyKind {
  kNone,    // no stamped copy for this type
  kPdf,     // every page of a PDF, stamped
  kImage,   // a picture, stamped, as a PNG
  kText,    // plain text set on stamped PDF pages
  kOffice,  // a Word, Excel or PowerPoint file converted to PDF pages, stamped
  kEmail,   // an e-mail's headers and body set on stamped PDF pages
};

struct ReviewCopyRequest {
  std::string tenant_id;
  std::string source_key;  // the stored original (object key in the tenant's space)
  ReviewCopyKind kind = ReviewCopyKind::kNone;
  std::string stamp_line;  // "Review copy · <viewer> · <time> · <address> · Not released"
  std::chrono::seconds keep_for{300};
  std::string content_type;  // the original's, lower case, without parameters
};

struct ReviewCopy {
  std::string object_key;    // in the tenant's space
  std::string content_type;  // "application/pdf" or "image/png"
};

/// Makes stamped copies. Slow (every page is drawn again): called without any store lock held.
class ReviewCopyRenderer {
 public:
  virtual ~ReviewCopyRenderer() = default;
  /// The kind of copy made for bytes of `content_type` (lower case, no parameters).
  virtual ReviewCopyKind KindOf(std::string_view content_type) const = 0;
  /// Reads the original, stamps it and stores the copy. Errors: InvalidArgument when these
  /// bytes cannot be turned into a copy (damaged, encrypted, too many pages or pixels),
  /// Conflict when the server is already busy making as many copies as it allows at once,
  /// NotFound when the original's bytes are missing, IO on a storage failure.
  virtual Result<ReviewCopy> Render(const ReviewCopyRequest& request) = 0;
};

/// "Review copy · <viewer> · <time> · <address> · Not released", leaving out empty parts.
std::string ReviewStampLine(std::string_view viewer, std::string_view time,
                            std::string_view address);

}  // namespace tavrimo::ops
