#pragma once
// Text recognition of scanned documents with Tesseract (English). A PDF is rendered page by page
// with Poppler first; PNG, JPEG, TIFF and other images Leptonica reads go to Tesseract as they
// are. Each call uses its own engine, so calls may run on several threads at once.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace tavrimo::ocr {

struct RecognitionLimits {
  std::size_t max_pages = 20;  // pages of a PDF that are read; later pages are skipped
  double dpi = 300.0;          // rendering resolution for PDF pages
};

/// The recognised text: pages in order, each trimmed, empty pages skipped, joined by newlines.
/// Errors: InvalidArgument (neither a PDF nor a readable image, or a PDF that will not open),
/// Internal (the recognition engine or its English data is missing).
Result<std::string> RecognizeDocument(std::string_view bytes, const RecognitionLimits& limits = {});

/// A word read from a picture, with its box in the picture's pixels from the top-left corner.
struct RecognizedWord {
  std::string text;  // UTF-8
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

/// The words Tesseract reads with some confidence on an RGB picture (rows top to bottom, no
/// padding) drawn at `dpi`; marks it reads as neither letters nor digits are left out. Same
/// pixels, same words. Internal when the engine or its English data is missing.
Result<std::vector<RecognizedWord>> RecognizeWords(std::string_view rgb, int width, int height,
                                                   double dpi);

}  // namespace tavrimo::ocr
