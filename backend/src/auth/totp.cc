/*
 * Derives one-time codes from a secret and checks typed codes against them. MatchTotp turns the
 * clock into a step number and compares the code of that step and its two neighbours with the
 * input. Nothing is remembered here: the caller passes the last used step and must record the
 * returned one, or the same code would match again.
 */
#include "auth/totp.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>

#include "auth/secrets.h"

namespace tavrimo::auth {

// For example, 59 seconds falls in step 1, and -1 gives -((1 + 29) / 30) = -1 where plain division
// would give 0.
std::int64_t TotpStep(std::int64_t unix_seconds) {
  // Floor division, so times before the epoch (never expected) still map consistently.
  return unix_seconds >= 0 ? unix_seconds / kTotpStepSeconds
                           : -((-unix_seconds + kTotpStepSeconds - 1) / kTotpStepSeconds);
}

std::string TotpCodeForStep(std::string_view secret, std::int64_t step, int digits) {
  std::array<unsigned char, 8> counter{};
  auto value = static_cast<std::uint64_t>(step);
  // Filled from the last byte backwards, so the counter is big-endian: step 1 becomes seven zero
  // bytes and then 0x01.
  for (int i = 7; i >= 0; --i) {
    counter[static_cast<std::size_t>(i)] = static_cast<unsigned char>(value & 0xFFu);
    value >>= 8;
  }
  std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
  unsigned int mac_size = 0;
  HMAC(EVP_sha1(), secret.data(), static_cast<int>(secret.size()), counter.data(), counter.size(),
       mac.data(), &mac_size);
  // The offset is 0 to 15 and a SHA-1 MAC has 20 bytes, so the four bytes read end at index 18 at
  // most.
  const std::size_t offset = mac[mac_size - 1] & 0x0Fu;
  const std::uint32_t binary = (static_cast<std::uint32_t>(mac[offset] & 0x7Fu) << 24) |
                               (static_cast<std::uint32_t>(mac[offset + 1]) << 16) |
                               (static_cast<std::uint32_t>(mac[offset + 2]) << 8) |
                               static_cast<std::uint32_t>(mac[offset + 3]);
  std::uint32_t modulus = 1;
  for (int i = 0; i < digits; ++i) modulus *= 10;
  std::string code = std::to_string(binary % modulus);
  // Converting to text drops leading zeros, so with six digits 4217 has to become "004217".
  if (code.size() < static_cast<std::size_t>(digits)) {
    code.insert(0, static_cast<std::size_t>(digits) - code.size(), '0');
  }
  return code;
}

bool IsTotpCodeShape(std::string_view code) {
  if (code.size() != static_cast<std::size_t>(kTotpDigits)) return false;
  for (char c : code) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::optional<std::int64_t> MatchTotp(std::string_view secret, std::string_view code,
                                      std::int64_t unix_seconds, std::int64_t last_used_step) {
  if (!IsTotpCodeShape(code)) return std::nullopt;
  const std::int64_t now_step = TotpStep(unix_seconds);
  std::optional<std::int64_t> matched;
  // Compare every candidate (no early exit) so timing says nothing about which step matched.
  for (std::int64_t step = now_step - 1; step <= now_step + 1; ++step) {
    if (ConstantTimeEquals(TotpCodeForStep(secret, step), code) && step > last_used_step) {
      matched = step;
    }
  }
  return matched;
}

}  // namespace tavrimo::auth
