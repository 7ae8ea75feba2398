/*
 * Compares two byte strings, settling unequal lengths first so that CRYPTO_memcmp stays within
 * both.
 */
#include "core/constant_time.h"

#include <openssl/crypto.h>

namespace tavrimo {

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace tavrimo
