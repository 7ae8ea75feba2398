#pragma once
// Byte-string encodings used by tokens and authenticator set-up: base64url and standard base64
// (shared, core/encoding.h) and RFC 4648 base32 (authenticator secrets).

#include <optional>
#include <string>
#include <string_view>

#include "core/encoding.h"

namespace tavrimo::auth {

using ::tavrimo::Base64Encode;
using ::tavrimo::Base64UrlDecode;
using ::tavrimo::Base64UrlEncode;
using ::tavrimo::HexEncode;

/// Upper-case RFC 4648 base32 without padding.
std::string Base32Encode(std::string_view bytes);
/// Accepts upper or lower case, ignores '=' padding and spaces; nullopt on other characters.
std::optional<std::string> Base32Decode(std::string_view text);

}  // namespace tavrimo::auth
