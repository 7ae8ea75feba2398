#pragma once
// An e-mail (RFC 5322, MIME) laid out as the text of a review page: its headers, its body and
// the names of its attachments. The text is then stamped like any plain text.

#include <string>
#include <string_view>

#include "core/result.h"

namespace tavrimo::render {

/// "From: …", "To: …", "Cc: …", "Date: …", "Subject: …", a blank line, the plain-text body (or
/// the HTML body without its tags), then one "Attachment: <name>" line per attachment. Valid
/// UTF-8. InvalidArgument for bytes that are not a message. Never throws.
Result<std::string> EmailPageText(std::string_view message);

}  // namespace tavrimo::render
