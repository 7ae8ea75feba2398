/*
 * Checks text bound for mail headers and SMTP commands, and formats names and subjects for
 * display. The two formatters check nothing themselves, so callers must refuse or strip line
 * breaks first.
 */
#include "mail/address.h"

#include <algorithm>

#include "core/encoding.h"

namespace tavrimo::mail {
namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

Status CheckHeaderText(std::string_view what, std::string_view value) {
  // The explicit length 3 keeps the NUL in the set; a plain literal would end before it.
  if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
    return Error::InvalidArgument(std::string(what) + " must not contain line breaks");
  }
  return Status::Ok();
}

bool IsPlainAddress(std::string_view address) {
  if (address.empty() || address.size() > 254) return false;
  const auto at = address.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == address.size()) return false;
  if (address.find('@', at + 1) != std::string_view::npos) return false;
  return std::none_of(address.begin(), address.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    // The unsigned value keeps bytes from 0x80 up from counting as controls where char is signed,
    // so non-ASCII addresses pass.
    return u <= 0x20 || u == 0x7f ||
           std::string_view("<>,;\"()[]\\").find(c) != std::string_view::npos;
  });
}

std::string EncodeHeaderText(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  return "=?UTF-8?B?" + Base64Encode(text) + "?=";
}

std::string FormatMailbox(std::string_view name, std::string_view address) {
  if (name.empty()) return std::string(address);
  // The encoded word stays outside quotes, since RFC 2047 does not allow one inside a quoted
  // string.
  if (!IsAscii(name)) return EncodeHeaderText(name) + " <" + std::string(address) + ">";
  std::string quoted = "\"";
  for (char c : name) {
    // The name A"B becomes "A\"B", so a quote in it cannot end the quoted part early.
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\" <" + std::string(address) + ">";
}

}  // namespace tavrimo::mail
