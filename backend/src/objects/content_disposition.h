#pragma once
// The Content-Disposition value that makes a browser save an object under its own name.

#include <string>
#include <string_view>

namespace tavrimo::objects {

/// `attachment; filename="…"; filename*=UTF-8''…` for `file_name`: an ASCII fallback (quotes,
/// backslashes, control and non-ASCII bytes become '_') for old clients and the exact UTF-8
/// name, percent-encoded, for the rest. Path separators are replaced so that no client can be
/// led to save outside its download folder. An empty or all-dots name becomes "download".
std::string AttachmentDisposition(std::string_view file_name);

}  // namespace tavrimo::objects
