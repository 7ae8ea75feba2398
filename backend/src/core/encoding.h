#pragma once
// Text encodings of byte strings shared by the user pool, objects and realtime.

#include <optional>
#include <string>
#include <string_view>

namespace tavrimo {

/// Lower-case hex.
std::string HexEncode(std::string_view bytes);
/// Either case; nullopt for an odd length or a non-hex character.
std::optional<std::string> HexDecode(std::string_view hex);

/// Standard base64 with padding.
std::string Base64Encode(std::string_view bytes);
/// Strict standard base64: padded, length a multiple of 4, no whitespace.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace tavrimo
