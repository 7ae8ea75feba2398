#pragma once
// Checks and formatting for what goes into mail headers and SMTP commands. A value with a line
// break could start a header or command of its own, so such values are refused, not cleaned.

#include <string>
#include <string_view>

#include "core/result.h"

namespace tavrimo::mail {

/// InvalidArgument ("<what> must not contain line breaks") when `value` holds CR, LF or NUL.
Status CheckHeaderText(std::string_view what, std::string_view value);

/// A plain address `local@domain`: no spaces, controls, angle brackets, commas, semicolons,
/// quotes or parentheses, exactly one '@' with text on both sides, at most 254 characters.
bool IsPlainAddress(std::string_view address);

/// The To/From header value for a name and an address: `"Name" <address>` (the name quoted, or
/// RFC 2047-encoded when it is not ASCII), or just the address without a name.
std::string FormatMailbox(std::string_view name, std::string_view address);

/// A Subject header value: as is when ASCII, else one RFC 2047 encoded word.
std::string EncodeHeaderText(std::string_view text);

}  // namespace tavrimo::mail
