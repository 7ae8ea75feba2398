#pragma once
// The user-pool JSON operations: request bodies in, response bodies out, in the shapes the
// sign-in client sends and reads (`InitiateAuth`, `RespondToAuthChallenge`, …).

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "auth/pool_error.h"
#include "auth/user_pool.h"

namespace tavrimo::auth {

/// Runs one operation named as in `x-amz-target` after the service prefix. `address` is the
/// caller's IP address (for throttling). Unknown operations fail with UnknownOperationException.
PoolResult<nlohmann::json> RunCognitoOperation(UserPool& pool, std::string_view operation,
                                               const nlohmann::json& body,
                                               const std::string& address);

}  // namespace tavrimo::auth
