#pragma once
// Secrets carried by links mailed to people without an account (requesters, outside appeals
// officers) and the codes mailed to them. Only SHA-256 hashes are stored; a presented value is
// hashed and compared in constant time.

#include <string>
#include <string_view>

namespace tavrimo::ops::links {

/// 32 random bytes (256 bits) as unpadded base64url: link tokens, redeem secrets, sessions.
std::string NewSecret();
/// Six random decimal digits, uniformly drawn.
std::string NewSixDigitCode();
/// The stored form of a secret or code.
std::string Hash(std::string_view secret);
/// Whether `presented` hashes to `stored_hash`, compared in constant time. An empty presented
/// value or an empty stored hash never matches.
bool Matches(std::string_view presented, std::string_view stored_hash);
/// Whether `text` can be a secret from NewSecret (bounded length, base64url alphabet), so that
/// oversized or odd input is turned away before any work is done on it.
bool LooksLikeSecret(std::string_view text);

/// `base` (an origin, maybe empty) + `path` + "?s=<token>&k=<secret>".
std::string LinkAddress(std::string_view base, std::string_view path, std::string_view token,
                        std::string_view secret);

}  // namespace tavrimo::ops::links
