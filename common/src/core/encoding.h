#pragma once
// Text encodings of byte strings shared by the server and the host: hex, standard base64 and
// base64url (RFC 4648 §5).

#include <optional>
#include <string>
#include <string_view>

namespace tavrimo {

/// The value of one hex digit (either case), or -1 for any other character.
int HexDigitValue(char c);

/// Lower-case hex.
std::string HexEncode(std::string_view bytes);
/// Either case; nullopt for an odd length or a non-hex character.
std::optional<std::string> HexDecode(std::string_view hex);

/// Standard base64 with padding.
std::string Base64Encode(std::string_view bytes);
/// Strict standard base64: padded, length a multiple of 4, no whitespace.
std::optional<std::string> Base64Decode(std::string_view text);

/// base64url without padding (JWT segments, tokens, realtime handshake headers).
std::string Base64UrlEncode(std::string_view bytes);
/// Unpadded base64url, the only form written here and the one every client sends. nullopt on
/// any character outside the alphabet (padding "=" included), on a lone trailing character,
/// and on unused bits that are not zero, so every byte string has exactly one spelling.
std::optional<std::string> Base64UrlDecode(std::string_view text);

}  // namespace tavrimo
