#pragma once
// Small cryptographic building blocks of the user pool, all on libsodium: random values,
// SHA-256 digests for stored token hashes, Argon2id password hashes, and authenticated
// encryption of secrets kept at rest (authenticator seeds).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/constant_time.h"
#include "core/result.h"
#include "core/sha256.h"
#include "core/uuid.h"

namespace tavrimo::auth {

/// Initialises libsodium once; every function here calls it, so callers need not.
void EnsureSodium();

std::string RandomBytes(std::size_t count);
/// `count` random bytes as unpadded base64url (opaque tokens, sessions).
std::string RandomToken(std::size_t count);
/// A uniformly random number in [0, bound).
std::uint32_t RandomBelow(std::uint32_t bound);
using ::tavrimo::NewUuid;

/// Lower-case hex SHA-256 of `data` (stored form of refresh tokens, sessions and codes).
using ::tavrimo::ConstantTimeEquals;
using ::tavrimo::Sha256Hex;

/// Argon2id cost. `Interactive` is the production setting; tests use `Minimal` for speed.
struct PasswordHashCost {
  unsigned long long ops_limit;
  std::size_t mem_limit;
  static PasswordHashCost Interactive();
  static PasswordHashCost Minimal();
};

/// The self-describing Argon2id hash string of a password (salt and cost included).
Result<std::string> HashPassword(std::string_view password, const PasswordHashCost& cost);
/// Whether `password` matches `hash`; false for a malformed hash.
bool VerifyPassword(std::string_view hash, std::string_view password);

/// Authenticated encryption with one 32-byte key (XSalsa20-Poly1305, random nonce stored in
/// front of the ciphertext).
class SecretBox {
 public:
  static constexpr std::size_t kKeySize = 32;
  /// `key` must be kKeySize bytes (InvalidArgument otherwise).
  static Result<SecretBox> FromKey(std::string key);
  std::string Seal(std::string_view plaintext) const;
  /// Fails when the data was altered or sealed with another key.
  Result<std::string> Open(std::string_view sealed) const;

 private:
  explicit SecretBox(std::string key) : key_(std::move(key)) {}
  std::string key_;
};

}  // namespace tavrimo::auth
