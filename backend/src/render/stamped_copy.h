#pragma once
// Stamped copies of a file's bytes for a reviewer to look at: every page of a PDF, a picture or
// a plain text, drawn again with a visible stamp (a light diagonal line repeated across it and a
// footer line naming the viewer, the time and their address). No C library type appears here;
// the drawing lives in the .cc files.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tavrimo::render {

/// Bounds that keep one copy from taking the server's memory or time.
struct StampLimits {
  int max_pages = 500;                          // longer PDFs get no copy
  std::chrono::seconds max_time{60};            // the drawing process is stopped when it passes
  std::uint64_t max_memory_bytes = 1ull << 30;  // memory of the drawing process
  std::size_t max_source_bytes = 256u << 20;    // larger originals get no copy
  long long max_source_pixels = 100'000'000;    // larger pictures are not decoded at all
  int max_image_side = 4096;                    // pictures are scaled down to this
  std::size_t max_text_bytes = 4u << 20;        // longer texts get no copy
};

/// A new PDF with every page of `pdf` and the stamp on each. InvalidArgument for bytes Poppler
/// cannot open (damaged, encrypted, no pages), too many pages, or a copy that takes too long.
/// Never throws.
Result<std::string> StampPdf(std::string_view pdf, std::string_view stamp_line,
                             const StampLimits& limits = {});

/// A PNG of the picture in `image` (any format gdk-pixbuf reads, turned upright by its EXIF
/// orientation, transparency over white) with the stamp. InvalidArgument for unreadable bytes or
/// a picture over the pixel bound. Never throws.
Result<std::string> StampImage(std::string_view image, std::string_view stamp_line,
                               const StampLimits& limits = {});

/// A PDF of the text in `text` (UTF-8; other bytes show as U+FFFD) set in a monospaced face on
/// letter pages, long lines wrapped, each page stamped. InvalidArgument beyond the bounds.
Result<std::string> StampText(std::string_view text, std::string_view stamp_line,
                              const StampLimits& limits = {});

/// True when gdk-pixbuf has a reader for pictures of `content_type` (lower case).
bool CanReadImageType(std::string_view content_type);

}  // namespace tavrimo::render
