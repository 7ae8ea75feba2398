/*
 * Draws random secrets and codes, hashes them for storage, checks presented values against a
 * stored hash, and builds the link that carries a secret.
 */
#include "ops/shared/link_secrets.h"

#include "auth/secrets.h"

namespace tavrimo::ops::links {

std::string NewSecret() { return auth::RandomToken(32); }

std::string NewSixDigitCode() {
  std::string code = std::to_string(auth::RandomBelow(1000000));
  // Pads with leading zeros: a draw of 42 has two digits, gets four zeros and becomes 000042. The
  // draw stays below 1000000, so the subtraction cannot go below zero.
  return std::string(6 - code.size(), '0') + code;
}

std::string Hash(std::string_view secret) { return auth::Sha256Hex(secret); }

bool Matches(std::string_view presented, std::string_view stored_hash) {
  if (presented.empty() || stored_hash.empty()) return false;
  return auth::ConstantTimeEquals(auth::Sha256Hex(presented), stored_hash);
}

bool LooksLikeSecret(std::string_view text) {
  if (text.size() < 16 || text.size() > 128) return false;
  for (const char c : text) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string LinkAddress(std::string_view base, std::string_view path, std::string_view token,
                        std::string_view secret) {
  // Trailing slashes go so that a path starting with one does not produce two.
  std::string origin(base);
  while (!origin.empty() && origin.back() == '/') origin.pop_back();
  return origin + std::string(path) + "?s=" + std::string(token) + "&k=" + std::string(secret);
}

}  // namespace tavrimo::ops::links
