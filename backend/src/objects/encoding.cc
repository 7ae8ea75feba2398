/*
 * Converts SHA-256 digests between raw bytes, hex and the base64 header form, and computes
 * HMAC-SHA256 through OpenSSL. The conversions from text check the length before decoding and
 * return nullopt for malformed input.
 */
#include "objects/encoding.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>

namespace tavrimo::objects {
namespace {

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

Sha256Digest HmacSha256(std::string_view key, std::string_view message) {
  Sha256Digest digest{};
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), Bytes(message), message.size(),
       digest.data(), &length);
  return digest;
}

// Views the digest as raw bytes and forwards to the string_view overload, giving 64 digits.
std::string HexEncode(const Sha256Digest& digest) {
  return HexEncode(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

std::string ChecksumHeaderValue(const Sha256Digest& digest) {
  return Base64Encode(
      std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

// Goes through the raw bytes: 64 hex digits decode to 32 bytes, which encode to 44 base64
// characters including one '='.
std::optional<std::string> ChecksumFromHex(std::string_view hex) {
  if (hex.size() != 64) return std::nullopt;
  auto raw = HexDecode(hex);
  if (!raw) return std::nullopt;
  return Base64Encode(*raw);
}

std::optional<Sha256Digest> ParseChecksumHeader(std::string_view value) {
  if (value.size() != 44) return std::nullopt;
  auto raw = Base64Decode(value);
  // The length test above is not enough: 44 base64 characters can carry 31, 32 or 33 bytes
  // depending on padding, and the copy below needs exactly 32.
  if (!raw || raw->size() != 32) return std::nullopt;
  Sha256Digest digest{};
  std::copy(raw->begin(), raw->end(), reinterpret_cast<char*>(digest.data()));
  return digest;
}

}  // namespace tavrimo::objects
