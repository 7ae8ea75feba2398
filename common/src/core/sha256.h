#pragma once
// SHA-256, the one digest the server and the host use for content hashes, stored token hashes
// and signatures' payloads.

#include <array>
#include <string>
#include <string_view>

namespace tavrimo {

using Sha256Digest = std::array<unsigned char, 32>;

/// The 32 raw bytes of the digest of `bytes`.
Sha256Digest Sha256(std::string_view bytes);
/// The digest as 64 lower-case hex digits (the stored `contentHash` form).
std::string Sha256Hex(std::string_view bytes);

}  // namespace tavrimo
