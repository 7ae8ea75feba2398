#pragma once
// The text layer of a blacked-out PDF copy: the words are read on the server from the
// blacked-out page pictures themselves (so nothing under a box can come back through them), and
// the copy check proves it again from the stored bytes before any release.

#include <string_view>

#include "core/result.h"
#include "redaction/page_picture_pdf.h"

namespace tavrimo::ops {

/// Reads the words on a page picture with the text recogniser.
redaction::WordReader PageWordReader();

/// For a PDF in the server's picture form: Ok when it has no text layer, or when every word of
/// its text layer is seen on its page picture and none lies on a blacked-out area.
/// InvalidArgument in a reviewer's words otherwise. Slow (every page is read again): run it in a
/// child process without locks held.
Status ProveTextLayer(std::string_view pdf);

/// Whether a PDF in the server's picture form carries a text layer (and its tags).
bool HasTextLayer(std::string_view pdf);

}  // namespace tavrimo::ops
