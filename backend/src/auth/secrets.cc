/*
 * Wraps libsodium for random values, password hashing and sealing of stored secrets. The functions
 * that call the library directly first go through EnsureSodium, or reach it through RandomBytes or
 * SecretBox::FromKey. A SecretBox is obtained from FromKey, which checks the key length that Seal
 * and Open then rely on.
 */
#include "auth/secrets.h"

#include <sodium.h>

#include <cstdio>
#include <mutex>
#include <stdexcept>

#include "auth/encoding.h"

namespace tavrimo::auth {

void EnsureSodium() {
  // If the lambda throws, the flag stays unset and the next caller tries again.
  static std::once_flag once;
  std::call_once(once, [] {
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
  });
}

std::string RandomBytes(std::size_t count) {
  EnsureSodium();
  std::string out(count, '\0');
  randombytes_buf(out.data(), out.size());
  return out;
}

std::string RandomToken(std::size_t count) { return Base64UrlEncode(RandomBytes(count)); }

std::uint32_t RandomBelow(std::uint32_t bound) {
  EnsureSodium();
  // Taking a random number modulo `bound` would favour low results; this call avoids that bias. A
  // bound below 2 gives 0.
  return randombytes_uniform(bound);
}

PasswordHashCost PasswordHashCost::Interactive() {
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordHashCost PasswordHashCost::Minimal() {
  return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

Result<std::string> HashPassword(std::string_view password, const PasswordHashCost& cost) {
  EnsureSodium();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost.ops_limit, cost.mem_limit,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return Error::Internal("password hashing ran out of memory");
  }
  // The library ends the string with a NUL, so this copy stops there and leaves out the unused
  // rest of the buffer.
  return std::string(out);
}

// Salt and cost are read from the hash itself, so hashes made with a different PasswordHashCost
// still verify.
bool VerifyPassword(std::string_view hash, std::string_view password) {
  EnsureSodium();
  const std::string terminated(hash);  // the library wants a NUL-terminated hash string
  return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

Result<SecretBox> SecretBox::FromKey(std::string key) {
  EnsureSodium();
  if (key.size() != kKeySize) return Error::InvalidArgument("secret box key must be 32 bytes");
  return SecretBox(std::move(key));
}

// The output is a 24-byte nonce, a 16-byte tag and the ciphertext, so 20 bytes of plaintext seal
// to 60. Each call draws a fresh nonce, since repeating one under the same key would expose
// relations between plaintexts.
std::string SecretBox::Seal(std::string_view plaintext) const {
  std::string out = RandomBytes(crypto_secretbox_NONCEBYTES);
  out.resize(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plaintext.size());
  auto* base = reinterpret_cast<unsigned char*>(out.data());
  crypto_secretbox_easy(base + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(plaintext.data()), plaintext.size(),
                        base, reinterpret_cast<const unsigned char*>(key_.data()));
  return out;
}

Result<std::string> SecretBox::Open(std::string_view sealed) const {
  // Must come before the subtractions below, which would wrap around on shorter input. Exactly 40
  // bytes is allowed and can open to an empty string.
  if (sealed.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
    return Error::InvalidArgument("sealed data is too short");
  }
  const auto* base = reinterpret_cast<const unsigned char*>(sealed.data());
  const std::size_t cipher_size = sealed.size() - crypto_secretbox_NONCEBYTES;
  std::string out(cipher_size - crypto_secretbox_MACBYTES, '\0');
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(out.data()),
                                 base + crypto_secretbox_NONCEBYTES, cipher_size, base,
                                 reinterpret_cast<const unsigned char*>(key_.data())) != 0) {
    return Error::Unauthorized("sealed data failed authentication");
  }
  return out;
}

}  // namespace tavrimo::auth
