/*
 * Hashes a byte string in one OpenSSL call into a fixed 32-byte array, and spells that array as
 * hex through the shared encoder.
 */
#include "core/sha256.h"

#include <openssl/sha.h>

#include "core/encoding.h"

namespace tavrimo {

Sha256Digest Sha256(std::string_view bytes) {
  Sha256Digest digest{};
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
  return digest;
}

std::string Sha256Hex(std::string_view bytes) {
  const Sha256Digest digest = Sha256(bytes);
  return HexEncode(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

}  // namespace tavrimo
