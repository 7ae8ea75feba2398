#pragma once
// The last line of defence for a blacked-out copy: whatever made it (our editors, another
// program, a hand-made upload), a copy is paired with its original, and later put in a release
// package, only when nothing a reader cannot see survives in it. A PDF copy must be pictures
// only: no text on any page, no fonts, no annotations or forms, no embedded files, no scripts or
// actions, no document information or XMP, no earlier revisions and no compressed object
// streams (which would hide objects from the structural check). A PNG copy may carry only the
// chunks that describe its pixels.

#include <string_view>

#include "core/result.h"

namespace tavrimo::redaction {

/// The content types a copy may have.
inline constexpr std::string_view kPdfType = "application/pdf";
inline constexpr std::string_view kPngType = "image/png";

/// Ok when `bytes` is a clean copy of type `content_type` (parameters after ";" ignored);
/// InvalidArgument with a sentence a reviewer can read otherwise. Never throws, whatever the
/// bytes; slow for long PDFs (every page's text is extracted), so run it without locks held.
Status VerifyRedactedCopy(std::string_view bytes, std::string_view content_type);

/// The two halves, for callers that already know the kind.
Status VerifyPictureOnlyPdf(std::string_view bytes);
Status VerifyPlainPng(std::string_view bytes);

}  // namespace tavrimo::redaction
