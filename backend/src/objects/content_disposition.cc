/*
 * Builds an attachment header from a name in two stages: SafeName strips what could act as a path,
 * then the result is written twice, as a quoted ASCII fallback and percent-encoded.
 */
#include "objects/content_disposition.h"

#include "objects/url_query.h"

namespace tavrimo::objects {

namespace {

// The name without directory parts or control characters; never empty, never "." or "..".
std::string SafeName(std::string_view file_name) {
  std::string name;
  for (const char ch : file_name) {
    // Plain char may be signed; as unsigned, UTF-8 bytes from 0x80 up pass the control-character
    // test below and are kept.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '/' || c == '\\') {
      name += '_';
    } else if (c >= 0x20 && c != 0x7f) {
      name += ch;
    }
  }
  // Also true for an empty name, for example one made up of control characters. "../a" becomes
  // ".._a" and passes.
  if (name.find_first_not_of('.') == std::string::npos) return "download";
  return name;
}

}  // namespace

std::string AttachmentDisposition(std::string_view file_name) {
  const std::string name = SafeName(file_name);
  std::string fallback;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    // Works per byte, so a two-byte "é" becomes "__". A raw quote would end the quoted filename
    // early.
    fallback += (c < 0x80 && c != '"' && c != '\\') ? ch : '_';
  }
  return "attachment; filename=\"" + fallback + "\"; filename*=UTF-8''" + PercentEncode(name);
}

}  // namespace tavrimo::objects
