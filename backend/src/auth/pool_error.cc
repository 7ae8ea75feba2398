/*
 * Logs the real cause to standard error and returns a fixed, general error.
 */
#include "auth/pool_error.h"

#include <iostream>

namespace tavrimo::auth {

PoolError LogInternal(std::string_view step, const Error& error) {
  std::cerr << "[auth] " << step << ": " << error.message << "\n";
  return PoolError::Internal();
}

}  // namespace tavrimo::auth
